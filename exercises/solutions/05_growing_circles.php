<?php
// Growing circles: a row of circles, each bigger than the one before.
size(500, 150);
fill("teal");
for ($i = 0; $i < 8; $i++) {
    circle(30 + $i * 60, 75, 5 + $i * 4);
}
