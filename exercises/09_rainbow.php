<?php
// Rainbow: draw seven half circles, one for each colour of the array $colours.
// Canvas 400 by 220 with a lightcyan background, no outline.
// Half circle number $i (from 0) is centred on (200, 210), has radius
// 180 - $i * 15 and goes from angle 180 to 360 (the top half).
// At the end a lightcyan half circle of radius 75 makes the hole.

size(400, 220);
background("lightcyan");
no_stroke();
$colours = ["red", "orange", "yellow", "green", "blue", "indigo", "violet"];

