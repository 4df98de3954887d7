<?php
// Traffic light: a dark box with a red, a yellow and a green light.
size(200, 400);
background("white");
no_stroke();
fill("dimgray");
rect(50, 40, 100, 320, 20);
fill("red");
circle(100, 100, 35);
fill("gold");
circle(100, 200, 35);
fill("limegreen");
circle(100, 300, 35);
