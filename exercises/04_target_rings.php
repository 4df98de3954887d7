<?php
// Target rings: draw five circles inside each other with a loop.
// Canvas 300 by 300, all circles centred on (150, 150), no outline.
// The first circle has radius 125, each next one is 25 smaller.
// The colours take turns: red, white, red, white, red.
// Hint: $ring % 2 == 0 is true for rings 0, 2 and 4.

size(300, 300);
no_stroke();
for ($ring = 0; $ring < 5; $ring++) {
    // choose the colour, then draw the circle
}

