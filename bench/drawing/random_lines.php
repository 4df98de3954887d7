<?php
// 2,000 random lines of weight 3 on a 1000 by 1000 canvas.
size(1000, 1000);
random_seed(1);
stroke_weight(3);
for ($i = 0; $i < 2000; $i++) {
    stroke(hsl($i % 360, 70, 45));
    line(random(0, 1000), random(0, 1000), random(0, 1000), random(0, 1000));
}
