<?php
// Flowers: write a function flower($x, $y, $colour) and draw three flowers with it.
// Canvas 400 by 250 with a palegreen background.
// A flower: a darkgreen stem of weight 4 from ($x, $y) down to ($x, 240);
// then, without outline, six petals: circles of radius 18 in $colour,
// centred 25 away from ($x, $y) at the angles 0, 60, ... 300 degrees
// (x + cos * 25, y + sin * 25, with radians()); a gold middle of radius 15.
// The flowers: (80, 90) hotpink, (200, 120) mediumpurple, (320, 80) tomato.

size(400, 250);
background("palegreen");

function flower($x, $y, $colour) {
    // the stem, the petals, the middle
}

flower(80, 90, "hotpink");

