<?php
// A loop of circles: the same lines of code run again and again.

size(400, 200);
no_fill();
stroke_weight(3);

// $i takes the values 0, 1, 2, ... 9, one after the other.
for ($i = 0; $i < 10; $i++) {
    stroke(hsl($i * 36, 80, 45)); // a new colour each time round the wheel
    $x = 40 + $i * 34;            // each circle a bit further right
    circle($x, 100, 20 + $i * 3); // and a bit bigger
}

