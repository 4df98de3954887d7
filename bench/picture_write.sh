#!/bin/bash
# How long the runtime takes to write the picture (Kavo::writePng), for a
# 400 by 400 and a 4000 by 4000 canvas with 200 circles on it: uncompressed,
# as temp.png is written, and compressed. Best of 10 writes (one in a smoke
# run, see tools/run_script.sh) to the temporary directory given, each to a
# new file, deleted after it was written. The timing script runs as Run runs
# a script, and prints what it measured.
# usage: bench/picture_write.sh <build>/dist/php [directory]
set -eu
src=$(cd "${1:?usage: picture_write.sh <build>/dist/php [directory]}" && pwd)/
out=$(mktemp -d "${2:-${TMPDIR:-/tmp}}/picture-write-XXXXXX")
trap 'rm -rf "$out"' EXIT
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../tools/run_script.sh"
mkdir "$out/run" "$out/tmp"
cat > "$out/run/__temp__.php" <<'PHP'
<?php
$dir = dirname(getcwd());  // the directory given: the run directory lies in it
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
        for ($k = 0; $k < WRITES; $k++) {
            $path = $dir . "/$side-$compress-$k.png";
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
}
PHP
velinto_run "$out/run/" "$src" "$out/tmp/" "define('WRITES', $(velinto_rounds 10));" >/dev/null 2>&1 || true
if [ -e "$out/run/err.log" ]; then echo "the run logged errors:" >&2; cat "$out/run/err.log" >&2; exit 1; fi
cat "$out/tmp/output.txt"
