#!/bin/bash
# How long the runtime takes to write the picture (Kavo::writePng), for a
# 400 by 400 and a 4000 by 4000 canvas with 200 circles on it: uncompressed,
# as temp.png is written, and compressed. Best of 10 writes to the temporary
# directory given, each to a new file, deleted after it was written.
# usage: bench/picture_write.sh <build>/dist/php [directory]
set -eu
src=$(cd "${1:?usage: picture_write.sh <build>/dist/php [directory]}" && pwd)/
out=$(mktemp -d "${2:-${TMPDIR:-/tmp}}/picture-write-XXXXXX")
trap 'rm -rf "$out"' EXIT
PHP_INI_SCAN_DIR= "${src}php" -c "$src" -r "require '${src}inc/kavo_prefix.php';"'
foreach ([400, 4000] as $side) {
    Kavo::$drawn = false;
    size($side, $side);
    random_seed(1);
    for ($i = 0; $i < 200; $i++) {
        fill(hsl($i, 70, 50));
        circle(random(0, $side), random(0, $side), $side / 20);
    }
    foreach ([false, true] as $compress) {
        $best = INF;
        for ($k = 0; $k < 10; $k++) {
            $path = $argv[1] . "/$side-$compress-$k.png";
            $t = hrtime(true);
            Kavo::writePng($path, $compress);
            $best = min($best, (hrtime(true) - $t) / 1e6);
            clearstatcache();
            $bytes = filesize($path);
            unlink($path);  // as the program deletes temp.png after reading it
        }
        printf("%4d x %-4d %-12s best %7.1f ms  %10d bytes\n", $side, $side,
            $compress ? "compressed" : "stored", $best, $bytes);
    }
}' -- "$out"
