#!/bin/bash
# Renders every exercises/solutions/<name>.php through the real interpreter and
# drawing runtime, the way Velinto runs a script (the system's extra ini files
# turned off), into exercises/<name>.target.png, re-encoded with the strongest
# PNG compression (the pixels stay as they are: a test checks that every
# solution reproduces its target exactly).
# usage: exercises/solutions/render_targets.sh <build>/dist/php
set -eu
php=$(cd "${1:?usage: render_targets.sh <build>/dist/php}" && pwd)/
root=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for script in "$root"/exercises/solutions/*.php; do
    name=$(basename "$script" .php)
    cp "$script" "$work/__temp__.php"
    (cd "$work" && PHP_INI_SCAN_DIR= "${php}php" -c "$php" -r "\$tmp = getcwd();set_include_path('$work/');chdir('$work/');require('${php}inc/kavo_prefix.php');\$_MAIN['tmpdir'] = '$work/';include('__temp__.php');require('${php}inc/kavo_suffix.php');chdir(\$tmp);" </dev/null >/dev/null 2>&1) || true
    if [ -e "$work/err.log" ]; then
        echo "$name failed:" >&2; cat "$work/err.log" >&2; exit 1
    fi
    "${php}php" -r '$i = imagecreatefrompng($argv[1]); imagesavealpha($i, true); imagepng($i, $argv[2], 9);' \
        "$work/temp.png" "$root/exercises/$name.target.png"
done
