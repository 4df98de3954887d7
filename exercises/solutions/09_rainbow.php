<?php
// Rainbow: half circles, one colour from an array each.
size(400, 220);
background("lightcyan");
no_stroke();
$colours = ["red", "orange", "yellow", "green", "blue", "indigo", "violet"];
foreach ($colours as $i => $colour) {
    fill($colour);
    arc(200, 210, 180 - $i * 15, 180, 360);
}
fill("lightcyan");
arc(200, 210, 75, 180, 360);
