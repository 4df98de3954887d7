#!/bin/bash
# The drawing scripts of bench/drawing/ run by the runtime in <php dir> through
# Velinto's bootstrap, as Run starts them: timed inside the interpreter
# (hrtime() around the bootstrap's statements, so the interpreter's own
# start-up is left out) and as whole processes (hyperfine), next to the same
# drawings made by a small C program calling Cairo directly (the library's
# floor; built here when Cairo's development files are installed).
# usage: bench/drawing_speed.sh <build>/dist/php [runs] [script names...]
set -eu
here=$(cd "$(dirname "$0")" && pwd)
src=$(cd "${1:?usage: drawing_speed.sh <build>/dist/php [runs] [scripts...]}" && pwd)/
. "$here/../tools/run_script.sh"
runs=$(velinto_rounds "${2:-10}")
shift $(($# < 2 ? $# : 2))
names=("$@")
[ ${#names[@]} -gt 0 ] || names=(big_circles string_art random_lines turtle_walk small_circles)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/run" "$work/tmp"
floor=
if pkg-config --exists cairo 2>/dev/null; then
    cc -O2 -o "$work/floor" "$here/drawing/cairo_floor.c" $(pkg-config --cflags --libs cairo) -lm && floor=$work/floor
fi
printf '%-14s %12s %12s %14s %12s\n' script "inside min" "inside med" "whole (mean)" "C floor"
for name in "${names[@]}"; do
    cp "$here/drawing/$name.php" "$work/run/__temp__.php"
    rm -f "$work/run/err.log"
    inside=$(for _ in $(seq "$runs"); do
        velinto_run "$work/run/" "$src" "$work/tmp/" '$t0 = hrtime(true);' 'fwrite(STDERR, (hrtime(true) - $t0) / 1e6 . PHP_EOL);' 2>&1 >/dev/null
    done | sort -g | awk '{ v[NR] = $1 } END { printf "%9.1f ms %9.1f ms", v[1], v[int((NR + 1) / 2)] }')
    if [ -e "$work/run/err.log" ]; then echo "$name logged errors:" >&2; cat "$work/run/err.log" >&2; exit 1; fi
    whole=$(velinto_hyperfine --style none --runs "$runs" --export-json "$work/h.json" \
        "$(velinto_command "$work/run/" "$src" "$work/tmp/")" > /dev/null && php -n -r '$j = json_decode(file_get_contents($argv[1]), true); printf("%8.1f ms", $j["results"][0]["mean"] * 1000);' "$work/h.json")
    c=-
    [ -z "$floor" ] || c=$("$floor" "$name" | awk '{ printf "%7.1f ms", $1 }')
    printf '%-14s %s %14s %12s\n' "$name" "$inside" "$whole" "$c"
done
# The bare interpreter in the same environment, for comparison.
velinto_hyperfine --style none --runs "$runs" --export-json "$work/h.json" "${src}php -n -r ''" > /dev/null
php -n -r '$j = json_decode(file_get_contents($argv[1]), true); printf("%-14s %41.1f ms\n", "php -n -r \x27\x27", $j["results"][0]["mean"] * 1000);' "$work/h.json"
