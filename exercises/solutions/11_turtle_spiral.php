<?php
// Turtle spiral: a square spiral that grows at every turn.
size(300, 300);
pen_colour("navy");
pen_width(2);
for ($side = 1; $side <= 30; $side++) {
    forward($side * 6);
    right(90);
}
