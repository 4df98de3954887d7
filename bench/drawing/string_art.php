<?php
// 101 lines fanned from one corner to the two far sides (string art).
for ($i = 0; $i <= 100; $i++) {
    $p = $i * 8;
    line(0, 0, $p <= 400 ? 400 : 800 - $p, $p <= 400 ? $p : 400);
}
