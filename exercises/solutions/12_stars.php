<?php
// Stars: a function draws a five-pointed star with the turtle.
size(400, 200);
background("midnightblue");
pen_colour("gold");
pen_width(3);

function star($x, $size) {
    home();
    pen_up();
    left(90);
    forward(200 - $x);
    right(90);
    pen_down();
    for ($point = 0; $point < 5; $point++) {
        forward($size);
        right(144);
    }
}

star(60, 60);
star(170, 80);
star(300, 100);
