<?php
// Chessboard: eight rows of eight squares, with nested loops.
size(320, 320);
no_stroke();
for ($row = 0; $row < 8; $row++) {
    for ($col = 0; $col < 8; $col++) {
        if (($row + $col) % 2 == 0) {
            fill("wheat");
        } else {
            fill("sienna");
        }
        rect($col * 40, $row * 40, 40, 40);
    }
}
