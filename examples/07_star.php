<?php
// A star with trigonometry: cos() and sin() find points around a centre.

size(300, 300);
background("midnightblue");

$points = [];
$corners = 5;
for ($i = 0; $i < $corners * 2; $i++) {
    // Every other point is on the outside, the rest on the inside.
    $radius = ($i % 2 == 0) ? 120 : 50;
    $angle = radians(-90 + $i * 180 / $corners); // start at the top
    $points[] = [150 + $radius * cos($angle), 150 + $radius * sin($angle)];
}

fill("gold");
stroke("orange");
stroke_weight(5);
polygon($points);

