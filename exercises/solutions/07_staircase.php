<?php
// Staircase: steps that climb to the right.
size(300, 300);
fill("slateblue");
no_stroke();
for ($step = 0; $step < 6; $step++) {
    rect(30 + $step * 40, 250 - ($step + 1) * 35, 40, ($step + 1) * 35);
}
