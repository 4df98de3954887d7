<?php
// Flowers: a function draws one flower, called three times.
size(400, 250);
background("palegreen");

function flower($x, $y, $colour) {
    stroke("darkgreen");
    stroke_weight(4);
    line($x, $y, $x, 240);
    no_stroke();
    fill($colour);
    for ($petal = 0; $petal < 6; $petal++) {
        $angle = radians($petal * 60);
        circle($x + cos($angle) * 25, $y + sin($angle) * 25, 18);
    }
    fill("gold");
    circle($x, $y, 15);
}

flower(80, 90, "hotpink");
flower(200, 120, "mediumpurple");
flower(320, 80, "tomato");
