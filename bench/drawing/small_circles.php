<?php
// 10,000 small filled circles of random colour and size.
random_seed(1);
for ($i = 0; $i < 10000; $i++) {
    fill(hsl($i % 360, 70, 50));
    circle(random(0, 400), random(0, 400), random(2, 12));
}
