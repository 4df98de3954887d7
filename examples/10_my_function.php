<?php
// A function you write yourself: give a name to a drawing and use it again,
// each time with other numbers.

size(400, 220);
background("honeydew");

// A flower with its centre at ($x, $y), petals of a given colour.
function flower($x, $y, $size, $colour)
{
    stroke("green");
    stroke_weight(4);
    line($x, $y, $x, $y + $size * 3);   // the stem
    no_stroke();
    fill($colour);
    for ($petal = 0; $petal < 6; $petal++) {
        $angle = radians($petal * 60);
        circle($x + cos($angle) * $size, $y + sin($angle) * $size, $size * 0.7);
    }
    fill("gold");
    circle($x, $y, $size * 0.6);        // the middle
}

flower(70, 70, 20, "hotpink");
flower(200, 90, 28, "mediumpurple");
flower(330, 60, 16, "tomato");

