# Helpers for whole-program tests on a real X server. Source it, then:
#   xvfb_start                 start a private Xvfb and export DISPLAY
#   install_copy <dist> <dir>  lay out a private installation (program copy, php/ linked)
#   app_start <program> [args] start it and wait for its main window ($APP_PID, $APP_WIN)
#   app_keys <keys...>         send key strokes (xdotool names) to the main window
#   app_type <text>            type text into the focused widget
#   screenshot <file.png>      the whole screen
#   app_close [answer]         File > Exit, then wait for the process to end; with an
#                              answer (an xdotool key, e.g. n for No), a question the
#                              window asks on closing is answered with it
#   fail <message>             report and exit non-zero
# Everything started here is stopped when the test script exits.
set -euo pipefail

XVFB_PID=""
APP_PID=""
APP_WIN=""
# The program's state (its recovery copies) in a directory of this test's own:
# no test sees another's copy or the user's.
TEST_STATE=$(mktemp -d)
export XDG_STATE_HOME=$TEST_STATE

fail() {
  echo "FAIL: $*" >&2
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
  for _ in $(seq 1 100); do
    [ -s "$numberFile" ] && break
    kill -0 "$XVFB_PID" 2>/dev/null || break
    sleep 0.05
  done
  export DISPLAY=":$(tr -d '[:space:]' <"$numberFile")"
  rm -f "$numberFile"
  [ "$DISPLAY" != ":" ] && xdpyinfo >/dev/null 2>&1 || fail "could not start Xvfb"
}

install_copy() {
  local dist=$1 dir=$2
  mkdir -p "$dir"
  cp "$dist/velinto" "$dir/velinto"
  ln -s "$(cd "$dist/php" && pwd)" "$dir/php"
}

app_start() {
  unset QT_QPA_PLATFORM
  "$@" >"${APP_LOG:-/dev/null}" 2>&1 &
  APP_PID=$!
  for _ in $(seq 1 200); do
    APP_WIN=$(xdotool search --all --pid "$APP_PID" --name '^Velinto v1\.10' 2>/dev/null | head -n 1 || true)
    [ -n "$APP_WIN" ] && break
    kill -0 "$APP_PID" 2>/dev/null || fail "the program ended at start"
    sleep 0.05
  done
  [ -n "$APP_WIN" ] || fail "no main window appeared"
  xdotool windowfocus --sync "$APP_WIN" 2>/dev/null || xdotool windowfocus "$APP_WIN"
  sleep 0.3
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

screenshot() {
  import -window root "$1"
}

app_close() {
  app_keys alt+f
  sleep 0.3
  app_keys x
  if [ -n "${1:-}" ]; then
    sleep 0.5
    app_keys "$1"
  fi
  for _ in $(seq 1 100); do
    kill -0 "$APP_PID" 2>/dev/null || { wait "$APP_PID" || true; APP_PID=""; return 0; }
    sleep 0.05
  done
  fail "the program did not end after File > Exit"
}
