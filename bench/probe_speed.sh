#!/bin/bash
# What the questions about a picture cost next to the run that drew it: each
# script run by the runtime in <php dir> through Velinto's bootstrap, as Run
# starts it, five ways: an ordinary run with a seed, Run's own run (which also
# lists the drawing calls for the slider), the answer to a click on the
# picture's middle pixel, one run of the slider: the pictures of up to 20
# steps from the middle one (the window keeps them, so the next steps cost
# nothing), and the shapes of the line that makes the most calls (the caret
# resting on it in live mode). Steps per second: the steps of that run over its whole time.
# Timed inside the interpreter (hrtime() from the bootstrap's first statement
# to the last shutdown function,
# the minimum and median of [runs]) and as whole processes (hyperfine, mean).
# usage: bench/probe_speed.sh <build>/dist/php [runs] [script files...]
set -eu
here=$(cd "$(dirname "$0")" && pwd)
src=$(cd "${1:?usage: probe_speed.sh <build>/dist/php [runs] [scripts...]}" && pwd)/
. "$here/../tools/run_script.sh"
runs=$(velinto_rounds "${2:-5}")
shift $(($# < 2 ? $# : 2))
scripts=("$@")
[ ${#scripts[@]} -gt 0 ] || scripts=("$here"/../examples/*.php "$here"/drawing/*.php)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/run" "$work/tmp"
php=${src}php
export PHP_INI_SCAN_DIR=
bootstrap="\$tmp = getcwd();set_include_path('$work/run/');chdir('$work/run/');require('${src}inc/kavo_prefix.php');\$_MAIN['tmpdir'] = '$work/tmp/';include('__temp__.php');require('${src}inc/kavo_suffix.php');chdir(\$tmp);"
# The time is printed by the last shutdown function, also when a step ends the
# script early: each level registers the next behind the runtime's own.
timer="\$t0 = hrtime(true);register_shutdown_function(function () use (\$t0) { register_shutdown_function(function () use (\$t0) { register_shutdown_function(function () use (\$t0) { fwrite(STDERR, (hrtime(true) - \$t0) / 1e6 . PHP_EOL); }); }); });"
inside() {  # prints "min median" in ms
    for _ in $(seq "$runs"); do
        env VELINTO_SEED=1 VELINTO_PROBE="$1" "$php" -c "$src" -r "$timer$bootstrap" 2>&1 >/dev/null
    done | sort -g | awk '{ v[NR] = $1 } END { printf "%.1f %.1f", v[1], v[int((NR + 1) / 2)] }'
}
whole() {  # prints the mean in ms
    velinto_hyperfine --style none --runs "$runs" --export-json "$work/h.json" \
        "env VELINTO_SEED=1 VELINTO_PROBE='$1' $php -c $src -r \"$bootstrap\"" > /dev/null
    php -n -r '$j = json_decode(file_get_contents($argv[1]), true); printf("%.1f", $j["results"][0]["mean"] * 1000);' "$work/h.json"
}
printf '%-26s %6s | %-19s | %-19s | %-19s | %-19s | %-19s | %6s %6s %7s\n' script calls "run: min med whole" \
    "Run+list: min med whole" "click: min med whole" "steps: min med whole" "shapes: min med whole" "click×" "steps/s" \
    "shapes×"
for script in "${scripts[@]}"; do
    cp "$script" "$work/run/__temp__.php"
    rm -f "$work/run/err.log" "$work/tmp/probe.txt"
    env VELINTO_SEED=1 VELINTO_PROBE=calls "$php" -c "$src" -r "$bootstrap"
    if [ -e "$work/run/err.log" ]; then echo "$script logged errors:" >&2; cat "$work/run/err.log" >&2; exit 1; fi
    calls=$(head -1 "$work/tmp/probe.txt" | cut -d' ' -f2)
    busiest=$(grep '^call ' "$work/tmp/probe.txt" | cut -d' ' -f2 | sort | uniq -c | sort -rn | awk 'NR == 1 { print $2 }')
    size=$(grep -o 'size([0-9]*, *[0-9]*)' "$script" | head -1 | tr -dc '0-9,' || true)
    w=${size%,*}; h=${size#*,}; w=${w:-400}; h=${h:-400}
    row=()
    mid=$((calls / 2)); span=$((calls - mid < 20 ? calls - mid : 20)); span=$((span < 1 ? 1 : span))
    for request in "" calls "pixel $((w / 2)) $((h / 2))" "step $mid $((mid + span))" "shapes ${busiest:-1}"; do
        read -r lo med <<< "$(inside "$request")"
        row+=("$lo" "$med" "$(whole "$request")")
    done
    printf '%-26s %6s | %5s %5s %7s | %5s %5s %7s | %5s %5s %7s | %5s %5s %7s | %5s %5s %7s | %6s %6s %7s\n' \
        "$(basename "$script")" "$calls" "${row[@]}" "$(awk "BEGIN { printf \"%.2f\", ${row[8]} / ${row[2]} }")" \
        "$(awk "BEGIN { printf \"%.1f\", $span * 1000 / ${row[11]} }")" \
        "$(awk "BEGIN { printf \"%.2f\", ${row[14]} / ${row[2]} }")"
done
