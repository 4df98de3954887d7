<?php
// A turtle walk of 3,000 steps: long strokes turning almost all the way
// round, a star that slowly turns.
for ($i = 0; $i < 3000; $i++) {
    forward(150);
    right(157.7);
}
