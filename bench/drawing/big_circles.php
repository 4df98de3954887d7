<?php
// 20 see-through circles of radius 400 on a 1000 by 1000 canvas.
size(1000, 1000);
random_seed(1);
no_stroke();
for ($i = 0; $i < 20; $i++) {
    fill(hsla($i * 18, 80, 50, 0.3));
    circle(random(300, 700), random(300, 700), 400);
}
