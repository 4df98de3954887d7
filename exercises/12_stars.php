<?php
// Stars: write a function star($x, $size) that draws a five-pointed star with the turtle.
// Canvas 400 by 200 with a midnightblue background; pen gold, width 3.
// In star(): home(), pen_up(), turn left 90, walk forward 200 - $x,
// turn right 90, pen_down(); then five times: forward($size), right(144).
// Draw star(60, 60), star(170, 80) and star(300, 100).

size(400, 200);
background("midnightblue");
pen_colour("gold");
pen_width(3);

function star($x, $size) {
}

star(60, 60);

