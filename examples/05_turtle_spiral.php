<?php
// A turtle spiral: the turtle walks, turns a little, and walks a bit further.
// It starts in the middle of the canvas, facing up.

pen_width(2);
for ($step = 1; $step <= 120; $step++) {
    pen_colour(hsl($step * 3, 90, 45)); // the colour slowly changes
    forward($step * 1.5);
    right(59);                          // a little less than a hexagon's 60
}

