#!/usr/bin/env bash
# The built program on a real X server runs a typed script: F9 shows the
# picture it drew at its own size, top left of the page below the tool bar,
# and Esc brings the editor back with nothing of the run left in tmp/.
# usage: run_test.sh <dist dir> <output dir>
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/screen.sh"
dist=$1
out=$2/run
rm -rf "$out" && mkdir -p "$out"
install_copy "$dist" "$out/install"

# A magenta canvas of a size no other part of the screen has, with a green
# block at a known place inside it. One line, so auto-indent plays no part.
script='size(321, 203); background(255, 0, 255); no_stroke(); fill(0, 255, 0); rect(40, 30, 50, 60);'
width=321 height=203

xvfb_start
APP_LOG=$out/app.log app_start "$out/install/velinto"
app_type "$script"
screenshot "$out/editor.png"
app_keys F9

box=$(wait_colour_box "$out/result.png" "${width}x${height}+*")
[[ $box =~ ^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$ ]] && [ "${BASH_REMATCH[1]}" -gt 1 ] ||
  fail "no picture appeared after F9 (see $out/result.png)"
read -r bw bh bx by <<<"${BASH_REMATCH[*]:1}"
[ "$bw" -eq "$width" ] && [ "$bh" -eq "$height" ] ||
  fail "the picture shows as ${bw}x${bh}, expected ${width}x${height}"

pixel() { convert "$1" -crop "1x1+$2+$3" -depth 8 txt:- | grep -o '#[0-9A-F]\{6\}' | head -1; }
[ "$(pixel "$out/result.png" $((bx + 65)) $((by + 60)))" = "#00FF00" ] || fail "the green block is not where it was drawn"
[ "$(pixel "$out/result.png" $((bx + 5)) $((by + 5)))" = "#FF00FF" ] || fail "the canvas corner is not magenta"

# Top left of the page: at the window's left edge, below the menu and the tool bar.
eval "$(xdotool getwindowgeometry --shell "$APP_WIN")"
[ "$bx" -eq "$X" ] || fail "the picture starts at x=$bx, the window at x=$X"
[ $((by - Y)) -ge 40 ] && [ $((by - Y)) -le 80 ] ||
  fail "the picture starts $((by - Y)) pixels below the window's top"

app_keys Escape
[[ $(wait_colour_box "$out/stopped.png" '0x0+*') == 0x0+* ]] || fail "the picture is still shown after Esc"
# tmp/ holds the program's own folder, and nothing of the run is left in it:
# only the compiled runtime that F9's runs share, in code-cache/.
[ -z "$(find "$out/install/tmp" -mindepth 1 ! -type d ! -path '*/code-cache/*')" ] ||
  fail "tmp/ keeps files after the run: $(find "$out/install/tmp" -mindepth 1)"
[ -z "$(find "$out/install/tmp" -path '*/code-cache/*' ! -type d ! -path '*/php/inc/*.php.bin')" ] ||
  fail "code-cache/ holds more than the runtime: $(find "$out/install/tmp" -path '*/code-cache/*' ! -type d)"

# The editor is back and takes keys again: a second F9 draws the picture again.
app_keys F9
[ "$(wait_colour_box "$out/again.png" "${width}x${height}+${bx}+${by}")" = "${width}x${height}+${bx}+${by}" ] ||
  fail "a second F9 did not show the picture"
app_keys Escape
[[ $(wait_colour_box "$out/stopped.png" '0x0+*') == 0x0+* ]] || fail "the picture is still shown after the second Esc"

app_close n  # the typed script is not saved
[ ! -e "$out/install/tmp" ] || fail "tmp/ is still there after the program ended"
echo "run test passed"
