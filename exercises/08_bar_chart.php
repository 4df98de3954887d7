<?php
// Bar chart: draw one bar for each number in the array $sales.
// Canvas 400 by 300. First a black line from (20, 270) to (380, 270).
// Then, without outline, bar number $i (from 0) is 50 wide, stands on
// y = 270, is as high as its number, starts at x = 40 + $i * 70 and
// is filled with hsl($i * 60, 70, 50).
// Hint: foreach ($sales as $i => $value) gives the number and its place.

size(400, 300);
$sales = [120, 200, 90, 250, 170];

