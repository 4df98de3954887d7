<?php
// Growing circles: draw a row of eight teal circles, each bigger than the last.
// Canvas 500 by 150; the circles keep the black outline.
// Circle number $i (counting from 0) is centred on (30 + $i * 60, 75)
// and has radius 5 + $i * 4.

size(500, 150);
fill("teal");
circle(30, 75, 5);

