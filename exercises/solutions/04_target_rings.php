<?php
// Target rings: circles inside each other, the biggest first.
size(300, 300);
no_stroke();
for ($ring = 0; $ring < 5; $ring++) {
    if ($ring % 2 == 0) {
        fill("red");
    } else {
        fill("white");
    }
    circle(150, 150, 125 - $ring * 25);
}
