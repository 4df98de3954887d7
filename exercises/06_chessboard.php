<?php
// Chessboard: draw eight rows of eight squares with two loops, one inside the other.
// Canvas 320 by 320; every square is 40 by 40, no outline.
// The top left square is wheat, and the colours take turns with sienna
// along every row and every column.
// Hint: ($row + $col) % 2 == 0 tells the wheat squares.

size(320, 320);
no_stroke();
for ($col = 0; $col < 8; $col++) {
    // one row of squares
}

