<?php
// A tree drawn by a function that calls itself (recursion).
// Every branch ends in two smaller branches, until they are tiny.

size(400, 360);
background("#f4f1e8");

function branch($x, $y, $length, $angle, $thickness)
{
    if ($length < 6) {
        return; // small enough: stop here
    }
    // Where the branch ends: walk $length pixels in the direction $angle.
    $endX = $x + $length * cos(radians($angle));
    $endY = $y - $length * sin(radians($angle));
    stroke($length < 15 ? "forestgreen" : "saddlebrown");
    stroke_weight($thickness);
    line($x, $y, $endX, $endY);
    // Two smaller branches, one turned left and one turned right.
    branch($endX, $endY, $length * 0.72, $angle + 25, $thickness * 0.7);
    branch($endX, $endY, $length * 0.72, $angle - 25, $thickness * 0.7);
}

branch(200, 350, 90, 90, 10); // the trunk: from the bottom, straight up (90 degrees)

