#!/bin/bash
# The drawing runtime's own cost per run, with hyperfine: the interpreter
# running the bootstrap with an empty prefix and suffix on an empty script
# (the bare interpreter), against the real runtime on a script that draws
# nothing and on one that draws 10,000 shapes.
# usage: bench/runtime_cost.sh <build>/dist/php [hyperfine options...]
set -eu
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../tools/run_script.sh"
src=$(cd "${1:?usage: runtime_cost.sh <build>/dist/php}" && pwd)/
shift
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/bare/inc" "$work/empty" "$work/shapes" "$work/tmp"
cp "$src/php.ini" "$work/bare/"
printf '<?php\n' > "$work/bare/inc/kavo_prefix.php"
printf '<?php\n' > "$work/bare/inc/kavo_suffix.php"
printf '<?php\n' > "$work/empty/__temp__.php"
cat > "$work/shapes/__temp__.php" <<'PHP'
<?php
random_seed(1);
for ($i = 0; $i < 10000; $i++) {
    fill(hsl($i % 360, 70, 50));
    circle(random(0, 400), random(0, 400), random(2, 12));
}
PHP
ln -s "$(readlink -f "${src}php")" "$work/bare/php"
velinto_hyperfine --warmup 5 "$@" \
    -n "bare interpreter, empty script" "$(velinto_command "$work/empty/" "$work/bare/" "$work/tmp/")" \
    -n "runtime, script draws nothing" "$(velinto_command "$work/empty/" "$src" "$work/tmp/")" \
    -n "runtime, 10,000 circles" "$(velinto_command "$work/shapes/" "$src" "$work/tmp/")"
if [ -e "$work/shapes/err.log" ] || [ -e "$work/empty/err.log" ]; then
    echo "a run logged errors:" >&2; cat "$work"/*/err.log >&2; exit 1
fi

# The same, timed inside the interpreter around the bootstrap (its start-up
# left out, which is where a busy machine's noise mostly lands): the smallest
# and the median of 40 runs each, in milliseconds.
inside() {  # <label> <run dir> <php dir>
    for _ in $(seq "$(velinto_rounds 40)"); do
        velinto_run "$2" "$3" "$work/tmp/" '$t0 = hrtime(true);' 'fwrite(STDERR, (hrtime(true) - $t0) / 1e6 . PHP_EOL);' 2>&1 >/dev/null
    done | sort -g | awk -v label="$1" '{ v[NR] = $1 } END { printf "%-32s min %6.2f ms   median %6.2f ms\n", label, v[1], v[int((NR + 1) / 2)] }'
}
inside "bare interpreter, empty script" "$work/empty/" "$work/bare/"
inside "runtime, script draws nothing" "$work/empty/" "$src"
inside "runtime, 10,000 circles" "$work/shapes/" "$src"
