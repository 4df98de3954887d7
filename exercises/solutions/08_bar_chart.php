<?php
// Bar chart: one bar for each number of an array.
size(400, 300);
$sales = [120, 200, 90, 250, 170];
stroke("black");
line(20, 270, 380, 270);
no_stroke();
foreach ($sales as $i => $value) {
    fill(hsl($i * 60, 70, 50));
    rect(40 + $i * 70, 270 - $value, 50, $value);
}
