<?php
// Turtle spiral: let the turtle draw a square spiral.
// Canvas 300 by 300; the turtle starts in the middle facing up.
// Pen: navy, width 2. Thirty times: walk forward $side * 6 pixels
// ($side counts 1, 2, ... 30), then turn right by 90 degrees.

size(300, 300);
pen_colour("navy");
pen_width(2);
forward(6);
right(90);

