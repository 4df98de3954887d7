# Helpers for whole-program tests on a real X server. Source it, then:
#   xvfb_start                 start a private Xvfb and export DISPLAY
#   install_copy <dist> <dir>  lay out a private installation (program copy, php/ linked)
#   app_start <program> [args] start it, wait until its main window shows and has
#                              the keyboard focus ($APP_PID, $APP_WIN)
#   app_focus                  give the main window the focus again (after a box)
#   app_keys <keys...>         send key strokes (xdotool names) to the main window
#   app_type <text>            type text into the focused widget
#   app_menu <key> <item>      open a menu by its key (alt+f), then choose the item
#   screenshot <file.png>      the whole screen
#   app_close [answer]         File > Exit, then wait for the process to end; with an
#                              answer (an xdotool key, e.g. n for No), the question the
#                              window asks on closing is answered with it
#   app_ended                  whether the program has ended
#   fail <message>             report and exit non-zero
# and the helpers of x11.sh (wait_for, windows_titled, answer_box, ...).
# Everything started here is stopped when the test script exits.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/x11.sh"

XVFB_PID=""
APP_PID=""
APP_WIN=""
APP_OUTPUT=/dev/null
# The program's state (its recovery copies) in a directory of this test's own:
# no test sees another's copy or the user's.
TEST_STATE=$(mktemp -d)
export XDG_STATE_HOME=$TEST_STATE

# The program's own output goes with the failure: it tells a crash from a
# wrong answer.
fail() {
  echo "FAIL: $*" >&2
  if [ -s "$APP_OUTPUT" ]; then
    echo "--- the program's output ($APP_OUTPUT), its end:" >&2
    tail -n 30 "$APP_OUTPUT" >&2
  fi
  exit 1
}

# Waits for the server to be gone: a dying server removes its socket file on
# the way out, which would break the next test's server on the same display.
# Runs without -e: the killed program's exit status must not end the cleanup
# before the server is stopped.
cleanup_xvfb() {
  set +e
  if [ -n "$APP_PID" ]; then kill "$APP_PID" 2>/dev/null; wait "$APP_PID" 2>/dev/null; fi
  if [ -n "$XVFB_PID" ]; then kill "$XVFB_PID" 2>/dev/null; wait "$XVFB_PID" 2>/dev/null; fi
  rm -rf -- "$TEST_STATE"
  return 0
}
trap cleanup_xvfb EXIT

xvfb_start() {
  # The server picks a free display number itself: no race with other tests
  # starting an X server at the same moment. -noreset: the server would
  # otherwise reset when its last client leaves (the readiness check below),
  # refusing the program's connection for that moment.
  local numberFile
  numberFile=$(mktemp)
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$numberFile" >/dev/null 2>&1 &
  XVFB_PID=$!
  wait_for "Xvfb did not tell its display number" xvfb_numbered "$numberFile"
  export DISPLAY=":$(tr -d '[:space:]' <"$numberFile")"
  rm -f "$numberFile"
  [ "$DISPLAY" != ":" ] && xdpyinfo >/dev/null 2>&1 || fail "could not start Xvfb"
}

xvfb_numbered() {
  [ -s "$1" ] && return 0
  kill -0 "$XVFB_PID" 2>/dev/null || fail "Xvfb ended at start"
  return 1
}

install_copy() {
  local dist=$1 dir=$2
  mkdir -p "$dir"
  cp "$dist/velinto" "$dir/velinto"
  ln -s "$(cd "$dist/php" && pwd)" "$dir/php"
}

app_start() {
  unset QT_QPA_PLATFORM
  APP_OUTPUT=${APP_LOG:-/dev/null}
  "$@" >"$APP_OUTPUT" 2>&1 &
  APP_PID=$!
  wait_for "no main window appeared" main_window_shown
  app_focus
}

# Found as soon as it is on the screen: a window that exists but is not
# mapped yet cannot take the focus.
main_window_shown() {
  app_ended && fail "the program ended at start"
  APP_WIN=$(xdotool search --all --onlyvisible --pid "$APP_PID" --name '^Velinto v1\.10' 2>/dev/null | head -n 1 || true)
  [ -n "$APP_WIN" ]
}

app_focus() {
  focus_window "$APP_WIN"
}

app_ended() {
  ! kill -0 "$APP_PID" 2>/dev/null
}

app_title() {
  xdotool getwindowname "$APP_WIN"
}

app_keys() {
  xdotool key --clearmodifiers --delay 30 "$@"
}

app_type() {
  xdotool type --delay 10 "$1"
}

app_menu() {
  open_menu "$APP_PID" "$1"
  app_keys "$2"
}

screenshot() {
  import -window root "$1"
}

app_close() {
  app_menu alt+f x
  [ -z "${1:-}" ] || answer_box "$APP_PID" Confirm "$1"
  wait_for "the program did not end after File > Exit" app_ended
  wait "$APP_PID" || true
  APP_PID=""
}
