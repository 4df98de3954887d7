#!/usr/bin/env bash
# The editor's keys in the built program on a real X server: Tab leaves the
# editor and Shift+Tab or a click brings it back, the save question comes up
# in the middle of the screen, a zoom key held down (the server repeating
# it) changes the size once, and Ctrl with the wheel changes nothing.
# usage: keys_test.sh <dist dir> <output dir>
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/screen.sh"
dist=$1
out=$2/keys
rm -rf "$out" && mkdir -p "$out"
install_copy "$dist" "$out/install"
shot=$out/screen.png

# The current line is the yellow band across the text; at x=300 nothing but
# the band is yellow. Prints its top and its height (the line height, which
# grows with the font size).
current_line() {
  import -window root "$shot"
  convert "$shot" -crop 1x1024+300+0 +repage txt:- |
    awk -F'[,:]' '/#FFFF00/ { if (!n) top = $2; if (!n || $2 == top + n) n++ } END { print top + 0, n + 0 }'
}

# The pixels of text on the current line, within the band. Columns that are
# dark over the band's whole height are the caret, which blinks: they are
# left out, so that the count changes only when the text does.
current_line_ink() {
  local top height
  read -r top height < <(current_line)
  convert "$shot" -crop "1280x$height+0+$top" +repage txt:- |
    awk -F'[,: ]+' -v h="$height" -v mid=$((height / 2)) '
      $2 == mid && $0 ~ /#FFFF00/ { if (first == "") first = $1; last = $1 }
      $0 !~ /#FFFF00/ { ink[$1]++ }
      END { n = 0; for (x = first; x <= last; x++) if (ink[x] < h) n += ink[x]; print n }'
}

# Runs the given command until it prints something other than $2 (for 30 s
# at most), then prints that; prints $2 again when nothing changed.
wait_change() {
  local cmd=$1 old=$2 now deadline=$((SECONDS + 30))
  while now=$($cmd) && [ "$now" = "$old" ] && [ "$SECONDS" -lt "$deadline" ]; do sleep 0.05; done
  echo "$now"
}

# Types a character into the editor and waits until it shows: every key
# sent before it has then been handled.
sync_by_typing() {
  local before
  before=$(current_line_ink)
  app_type "$1"
  [ "$(wait_change current_line_ink "$before")" != "$before" ] || fail "typing '$1' in the editor showed nothing"
}

line_height() { current_line | cut -d' ' -f2; }

# Presses the modifiers ($1, e.g. ctrl+shift), then the key ($2), and lets
# go of them in the reverse order, as a hand does. (xdotool key would lift
# the modifiers first, and a zoom key released without Ctrl does nothing.)
chord() {
  xdotool keydown "$1+$2" keyup "$2" keyup "$1"
}

xvfb_start

# --- Tab leaves the editor: the text stays unchanged, so Exit asks nothing.
APP_LOG=$out/app1.log app_start "$out/install/velinto"
app_keys Tab
app_type q
app_close
echo "Tab: q went nowhere"

# --- Shift+Tab and a click bring the focus back; the save question is centred.
APP_LOG=$out/app2.log app_start "$out/install/velinto"
app_keys Tab shift+Tab
sync_by_typing y
read -r top height < <(current_line)
app_keys Tab
eval "$(xdotool getwindowgeometry --shell "$APP_WIN")"
xdotool mousemove $((X + 300)) $((top - height / 2)) click 1  # line 1
[ "$(wait_change current_line "$top $height")" != "$top $height" ] || fail "the click did not move the caret"
sync_by_typing z
app_menu alt+f x
wait_box "$APP_PID" Confirm
eval "$(xdotool getwindowgeometry --shell "$BOX")"
dx=$((X + WIDTH / 2 - 640)) dy=$((Y + HEIGHT / 2 - 512))
[ ${dx#-} -le 2 ] && [ ${dy#-} -le 2 ] || fail "the save question is off the screen's centre by $dx,$dy"
answer_box "$APP_PID" Confirm n
wait_for "the program did not end after No" app_ended
wait "$APP_PID" || true
APP_PID=""
echo "Shift+Tab and a click bring the editor back; the save question is centred"

# --- Zoom: a held key changes the size once; Ctrl with the wheel does nothing.
APP_LOG=$out/app3.log app_start "$out/install/velinto"
h10=$(line_height)
chord ctrl+shift equal
h11=$(wait_change line_height "$h10")
chord ctrl+shift equal
h12=$(wait_change line_height "$h11")
[ "$h10" -lt "$h11" ] && [ "$h11" -lt "$h12" ] || fail "zoom steps gave line heights $h10, $h11, $h12"
# Each tap is seen before the next: two taps that reach the program together
# are one hold.
chord ctrl minus
[ "$(wait_change line_height "$h12")" = "$h11" ] || fail "Ctrl+- did not step the size down to 11 points"
chord ctrl minus
sync_by_typing m
[ "$(line_height)" = "$h10" ] || fail "two Ctrl+- did not bring the size back to 10 points"

xdotool keydown ctrl+shift+equal
sleep 2  # the hold itself: the server repeats the key meanwhile
xdotool keyup equal keyup ctrl+shift
sync_by_typing m
[ "$(line_height)" = "$h11" ] || fail "holding Ctrl+Shift+= gave a line height of $(line_height), one step is $h11"

eval "$(xdotool getwindowgeometry --shell "$APP_WIN")"
xdotool mousemove $((X + 300)) $((Y + 200))
xdotool keydown ctrl click 4 click 4 click 5 click 4 keyup ctrl
sync_by_typing m
[ "$(line_height)" = "$h11" ] || fail "Ctrl with the wheel changed the line height to $(line_height)"
screenshot "$out/zoomed.png"
echo "a held zoom key zooms once; Ctrl+wheel does nothing"

app_close n
echo "keys test passed"
