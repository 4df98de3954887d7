<?php
// A grid with nested loops: a loop inside a loop visits every row and column.

size(320, 320);
no_stroke();

for ($row = 0; $row < 8; $row++) {
    for ($column = 0; $column < 8; $column++) {
        // Black and white like a chess board: add row and column,
        // and look whether the sum is even.
        if (($row + $column) % 2 == 0) {
            fill("black");
        } else {
            fill("white");
        }
        rect($column * 40, $row * 40, 40, 40);
    }
}

// A red dot on square (row 3, column 5), in its middle.
fill("red");
circle(5 * 40 + 20, 3 * 40 + 20, 12);

