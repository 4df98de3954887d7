<?php
// A bar chart from an array: one bar for every value in the list.

size(400, 300);
$sales = ["Mon" => 12, "Tue" => 19, "Wed" => 7, "Thu" => 15, "Fri" => 22];

$biggest = max($sales);   // the tallest bar fills the chart
$x = 40;
text_align("center");
foreach ($sales as $day => $amount) {
    $height = map($amount, 0, $biggest, 0, 220); // from sales to pixels
    fill("steelblue");
    no_stroke();
    rect($x, 260 - $height, 50, $height, 4);     // 4: rounded corners
    text_colour("black");
    text($day, $x + 25, 285);                    // the day under the bar
    text($amount, $x + 25, 250 - $height);       // the value above it
    $x = $x + 70;
}
stroke("gray");
line(20, 260, 380, 260);   // the base line

