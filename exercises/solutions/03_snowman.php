<?php
// Snowman: three snowballs, two eyes and a carrot nose.
size(300, 400);
background("lightskyblue");
fill("white");
stroke("gray");
stroke_weight(2);
circle(150, 300, 80);
circle(150, 180, 55);
circle(150, 90, 40);
no_stroke();
fill("black");
circle(135, 80, 5);
circle(165, 80, 5);
fill("orange");
triangle(150, 90, 150, 100, 185, 95);
