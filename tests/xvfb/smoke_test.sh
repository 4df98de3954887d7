#!/usr/bin/env bash
# The built program on a real X server: it starts untitled with tmp/ made,
# and File > Exit closes it and removes tmp/.
# usage: smoke_test.sh <dist dir> <output dir>
source "$(dirname "$0")/lib.sh"
dist=$1
out=$2/smoke
rm -rf "$out" && mkdir -p "$out"
install_copy "$dist" "$out/install"

xvfb_start
APP_LOG=$out/app.log app_start "$out/install/velinto"
[ "$(app_title)" = "Velinto v1.10 - untitled" ] || fail "title is '$(app_title)'"
[ -d "$out/install/tmp" ] || fail "tmp/ was not made at start"
screenshot "$out/start.png"
app_close
[ ! -e "$out/install/tmp" ] || fail "tmp/ is still there after the program ended"
echo "smoke test passed"
