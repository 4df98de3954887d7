#!/usr/bin/env bash
# The program as the desktop session sees it: started with a file to open
# ("Open With", a double click), and ended by the session's signals (logout,
# shutdown, Ctrl+C in a terminal) in order: the interpreter killed, tmp/
# removed, unsaved text kept as a recovery copy that the next start restores.
# usage: session_test.sh <dist dir> <output dir>
source "$(dirname "$0")/lib.sh"
dist=$1
out=$2/session
rm -rf "$out" && mkdir -p "$out"
install_copy "$dist" "$out/install"
# A home and a state directory of this test's own.
export HOME=$out/home XDG_STATE_HOME=$out/state
mkdir -p "$HOME"

# Makes the window of that title the main window and gives it the focus.
main_window() {
  APP_WIN=$(windows_titled "$APP_PID" "$1" | head -n 1)
  [ -n "$APP_WIN" ] || fail "no window titled '$1'"
  app_focus
}

xvfb_start

# ------------------------------------------------------------------ a file to open
mkdir -p "$out/work dir"
printf '<?php\nsize(100, 100);\n' >"$out/work dir/pic.php"
cd "$out/work dir"
APP_LOG=$out/open.log app_start "$out/install/velinto" pic.php
cd - >/dev/null
wait_for "the file named at start was not opened" window_shown "$APP_PID" "Velinto v1.10 - $out/work dir/pic.php"
main_window "Velinto v1.10 - $out/work dir/pic.php"
app_close  # opened and unchanged: no question

# A missing file: the error box, then the editor untitled.
APP_LOG=$out/missing.log app_start "$out/install/velinto" "$out/missing.php"
wait_for "no error box for a missing file" window_shown "$APP_PID" 'Velinto v1.10'
window_shown "$APP_PID" 'Velinto v1.10 - untitled' || fail "the document is not untitled after the failed open"
answer_box "$APP_PID" 'Velinto v1.10' Return
main_window 'Velinto v1.10 - untitled'
app_close

# ------------------------------------------------------------------ signals
# SIGTERM during an endless run of unsaved text: the interpreter is killed,
# tmp/ goes, and the text stays as a recovery copy.
APP_LOG=$out/term.log app_start "$out/install/velinto"
app_type 'while (true) { usleep(1000); }'
app_keys F9
child=""
wait_for "no interpreter started" bash -c "pgrep -P $APP_PID >/dev/null"
child=$(pgrep -P "$APP_PID" | head -n 1)
kill -TERM "$APP_PID"
wait_for "the program did not end on SIGTERM" app_ended
status=0
wait "$APP_PID" || status=$?
APP_PID=""
[ "$status" -eq 143 ] || fail "SIGTERM ended the program with status $status"
wait_for "the interpreter outlived the program" gone "$child"
[ ! -e "$out/install/tmp" ] || fail "tmp/ is still there after SIGTERM"
copies() { find "$XDG_STATE_HOME/velinto" -name '*.copy' 2>/dev/null; }
[ "$(copies | wc -l)" -eq 1 ] || fail "expected one recovery copy after SIGTERM, found: $(copies)"
kept=$(copies)
grep -q 'while (true) { usleep(1000); }' "$kept" || fail "the recovery copy does not hold the typed text"

# The next start asks (Yes is the default) and brings the text back.
APP_LOG=$out/restore.log app_start "$out/install/velinto"
wait_for "no question about the recovery copy" window_shown "$APP_PID" 'Confirm'
answer_box "$APP_PID" Confirm Return
main_window 'Velinto v1.10 - untitled'
restored() { [ ! -e "$kept" ] && [ "$(copies | wc -l)" -eq 1 ] && grep -q 'usleep(1000)' "$(copies)"; }
wait_for "the restored text is not this instance's copy now" restored
app_close n  # the restored text is modified: the save question, answered No
[ -z "$(copies)" ] || fail "a normal end left a recovery copy: $(copies)"

# SIGHUP and SIGINT end it the same way.
for sig in HUP INT; do
  APP_LOG=$out/$sig.log app_start "$out/install/velinto"
  kill "-$sig" "$APP_PID"
  wait_for "the program did not end on SIG$sig" app_ended
  status=0
  wait "$APP_PID" || status=$?
  APP_PID=""
  [ "$status" -eq $((128 + $(kill -l "$sig"))) ] || fail "SIG$sig ended the program with status $status"
  [ ! -e "$out/install/tmp" ] || fail "tmp/ is still there after SIG$sig"
done

# kill -9 during a run whose script started a program in a session of its
# own (its number read from /proc: inside the run it has another): nothing of
# the run outlives the program. The folder the killed program left in tmp/
# goes with the next start's end.
cat >"$out/work dir/escape.php" <<EOF_PHP
<?php
exec('setsid sh -c \\'read p x < /proc/self/stat; echo \$p > "$out/escaped.pid"; exec sleep 1000\\' > /dev/null 2>&1 &');
while (true) { usleep(1000); }
EOF_PHP
APP_LOG=$out/kill.log app_start "$out/install/velinto" "$out/work dir/escape.php"
app_keys F9
wait_for "the script's program did not start" test -s "$out/escaped.pid"
escaped=$(cat "$out/escaped.pid")
kill -KILL "$APP_PID"
wait "$APP_PID" || true
APP_PID=""
wait_for "the script's program outlived the killed program" gone "$escaped" || kill -KILL "$escaped"
# The same with the live picture on: a live run is shut in a sandbox of its
# own that ends with the program. The sandbox lets the run write nowhere
# here, so its program is known by its command line.
cat >"$out/work dir/live.php" <<'EOF_PHP'
<?php
exec('setsid sleep 1000.24680 > /dev/null 2>&1 &');
while (true) { usleep(1000); }
EOF_PHP
APP_LOG=$out/live-kill.log app_start "$out/install/velinto" "$out/work dir/live.php"
app_keys F10
live_program() { pgrep -f 'sleep 1000[.]24680' > /dev/null; }
wait_for "the live run's program did not start" live_program
kill -KILL "$APP_PID"
wait "$APP_PID" || true
APP_PID=""
no_live_program() { ! live_program; }
wait_for "the live run's program outlived the killed program" no_live_program ||
  pkill -KILL -f 'sleep 1000[.]24680'
APP_LOG=$out/after-kill.log app_start "$out/install/velinto"
app_close
[ ! -e "$out/install/tmp" ] || fail "tmp/ is still there after a start that followed kill -9: $(ls -A "$out/install/tmp")"
echo "session test passed"
