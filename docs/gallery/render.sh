#!/bin/bash
# Renders every examples/<name>.php through the real interpreter and drawing
# runtime, the way Velinto runs a script, into docs/gallery/<name>.png
# (re-encoded with the strongest PNG compression to keep the files small).
# usage: docs/gallery/render.sh <build>/dist/php
set -eu
php=$(cd "${1:?usage: render.sh <build>/dist/php}" && pwd)/
root=$(cd "$(dirname "$0")/../.." && pwd)
. "$root/tools/run_script.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for script in "$root"/examples/*.php; do
    name=$(basename "$script" .php)
    cp "$script" "$work/__temp__.php"
    velinto_run "$work/" "$php" "$work/" >/dev/null 2>&1 || true
    if [ -e "$work/err.log" ]; then
        echo "$name failed:" >&2; cat "$work/err.log" >&2; exit 1
    fi
    "${php}php" -r '$i = imagecreatefrompng($argv[1]); imagepng($i, $argv[2], 9);' "$work/temp.png" "$root/docs/gallery/$name.png"
done
