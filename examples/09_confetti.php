<?php
// Random confetti with a seed: random() picks numbers by chance, but the
// same seed gives the same numbers, so the picture is the same every run.
// Change the seed for another picture.

size(400, 300);
random_seed(2024);
no_stroke();

for ($i = 0; $i < 150; $i++) {
    $x = random(0, 400);
    $y = random(0, 300);
    fill(hsla(random(0, 360), 80, 55, 0.8));
    if (random(1, 2) == 1) {
        circle($x, $y, random(3, 9));
    } else {
        rect($x, $y, random(4, 14), random(4, 14));
    }
}

