<?php
// Staircase: draw six steps that climb to the right.
// Canvas 300 by 300; slateblue rectangles without outline.
// Step number $step (from 0) is 40 wide, starts at x = 30 + $step * 40
// and is ($step + 1) * 35 high; every step stands on the line y = 250.

size(300, 300);
fill("slateblue");
no_stroke();
rect(30, 215, 40, 35);

