#!/usr/bin/env bash
# The program killed outright (kill -9: no chance to end anything) during each
# kind of run it starts: nothing of the run outlives it, also what the script
# started in a session of its own, and the next start from the same
# installation takes the killed instance's folder out of tmp/.
# usage: kill_test.sh <dist dir> <output dir>
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/screen.sh"
dist=$1
out=$2/kill
rm -rf "$out" && mkdir -p "$out"
install_copy "$dist" "$out/install"
export HOME=$out/home XDG_STATE_HOME=$out/state
# Each script in a folder of its own: a killed F9 run leaves the copy it ran
# beside the script, which a later run there does not take for its own.
mkdir -p "$HOME" "$out"/work{1,2,3,4,5}

# Each script leaves a daemon behind: forked twice through FFI, in a session
# of its own, known by its command line "sleep 1000.<this test's number><row>".
# The F9 run that ends by itself (row 5) may write outside its folder: there
# the daemon writes its number beside the scripts before it sleeps.
tag=$$
daemon_php=$(cat <<EOF_PHP
\$c = FFI::cdef('int fork(void); int setsid(void); int waitpid(int p, void *s, int o); void _exit(int s);', 'libc.so.6'); function leave_daemon(\$c, \$row) { \$p = \$c->fork(); if (\$p == 0) { \$c->setsid(); if (\$c->fork() == 0) exec((\$row == 5 ? 'read p x < /proc/self/stat; echo \$p > "$out/daemon5.pid"; ' : '') . 'exec sleep 1000.$tag' . \$row); \$c->_exit(0); } \$c->waitpid(\$p, null, 0); }
EOF_PHP
)
daemon_of() { echo "^sleep 1000\\.$tag$1\$"; }

# A pattern that finds its text literally.
literal() { printf '%s' "$1" | sed 's/[][\.*^$+?(){}|/]/\\&/g'; }
# The run's processes name its folders, all under the installation, on their
# command lines: the interpreter (its bootstrap), the sandbox (what it shows).
# The installation of the rows going; all of this test's are under $out.
installation=$(literal "$out/install/")

# "<pid>:<start time>" of the process and of every process below it: the start
# time tells a process from a later one given the same number.
declare -A parent_of start_of
read_processes() {
  parent_of=() start_of=()
  local stat line pid fields
  for stat in /proc/[0-9]*/stat; do
    read -r line 2>/dev/null <"$stat" || continue
    pid=${line%% *}
    # The name may hold anything: the fields follow the last ')'.
    read -r -a fields <<<"${line##*) }"
    parent_of[$pid]=${fields[1]}
    start_of[$pid]=${fields[19]}
  done
}
tree_of() {
  read_processes
  local found=("$1") pid i=0
  while [ "$i" -lt "${#found[@]}" ]; do
    for pid in "${!parent_of[@]}"; do
      [ "${parent_of[$pid]}" = "${found[$i]}" ] && found+=("$pid")
    done
    i=$((i + 1))
  done
  for pid in "${found[@]}"; do echo "$pid:${start_of[$pid]:-}"; done
}

# The processes of the run that are left, with their command lines: those it
# had when the program was killed, any but the program whose command line
# names the installation, and the script's daemon (which left the run's
# process group and session).
run_left() {
  local entry pid start line fields
  {
    for entry in $run_processes; do
      pid=${entry%%:*} start=${entry#*:}
      read -r line 2>/dev/null <"/proc/$pid/stat" || continue
      read -r -a fields <<<"${line##*) }"
      [ "${fields[0]}" != Z ] && [ "${fields[19]}" = "$start" ] && echo "$pid"
    done
    pgrep -f -- "$installation"
    pgrep -f -- "$(daemon_of "$1")"
  } | sort -u | while read -r pid; do
    [ "$pid" = "$APP_PID" ] && continue
    echo "$pid $(tr '\0' ' ' 2>/dev/null <"/proc/$pid/cmdline" | cut -c 1-160)"
  done
}

# Waits for the run to be gone, for $WAIT_SECONDS (30) at most.
wait_run_gone() {
  local deadline=$((SECONDS + ${WAIT_SECONDS:-30})) left
  while left=$(run_left "$2" || true) && [ -n "$left" ]; do
    [ "$SECONDS" -lt "$deadline" ] || fail "$1: processes of the run outlived it:"$'\n'"$left"
    sleep 0.05
  done
}

# What a failed row leaves is ended with the test.
end_leftovers() {
  set +e
  pkill -KILL -f -- "^sleep 1000\\.$tag" 2>/dev/null
  pkill -KILL -f -- "$(literal "$out/")" 2>/dev/null
  cleanup_xvfb
}
trap end_leftovers EXIT

daemon_alive() { pgrep -f -- "$(daemon_of "$1")" >/dev/null; }

# A click on the picture F9 shows asks which call painted that pixel.
click_picture() {
  local box
  box=$(wait_colour_box "$out/$1.png" '61x41+*')
  [[ $box =~ ^61x41\+([0-9]+)\+([0-9]+)$ ]] || fail "$1: no picture after F9 (see $out/$1.png)"
  xdotool mousemove $((BASH_REMATCH[1] + 20)) $((BASH_REMATCH[2] + 20)) click 1
}

# The scripts are one line: the outlines are asked of the caret's line, the
# first one when a file has just been opened. The question runs differ from
# the picture's run by the question the runtime is given. The outlines' run
# is ended after two seconds: the daemon starts first.
endless='while (true) usleep(1000);'
picture='size(61, 41); background(255, 0, 255);'
asked() { echo "if (str_starts_with((string)getenv('VELINTO_PROBE'), '$1')) { leave_daemon(\$c, $2); $endless }"; }
# row | keys | what is done then | the script after the daemon's definition
rows=(
  "F9 run of an endless script|F9||leave_daemon(\$c, 1); $endless"
  "live picture of an endless script|F10||leave_daemon(\$c, 2); $endless"
  "question of a click on F9's picture|F9|click_picture|$(asked pixel 3) $picture"
  "outlines of the caret's line|F10||$(asked shapes 4) $picture"
)

# kill_during_runs <installation> <folder> [<command>...]: each row with the
# program of that installation started through the command, its scripts in
# <folder>1, <folder>2, ...
kill_during_runs() {
  local install=$1 work=$2 row name keys after script number=0
  shift 2
  installation=$(literal "$install/")
  killed=()
  for row in "${rows[@]}"; do
    IFS='|' read -r name keys after script <<<"$row"
    number=$((number + 1))
    echo "<?php $daemon_php $script" >"$work$number/script.php"
    APP_LOG=$out/$number.log app_start "$@" "$install/velinto" "$work$number/script.php"
    app_keys "$keys"
    [ -z "$after" ] || "$after" "$number"
    wait_for "$name: the script's daemon did not start" daemon_alive "$number"
    run_processes=$(tree_of "$APP_PID" | tail -n +2)
    kill -KILL "$APP_PID"
    wait "$APP_PID" 2>/dev/null || true
    killed+=("$APP_PID")
    APP_PID=""
    wait_run_gone "$name, the program killed" "$number"
  done

  # The next start from the installation removes the folders the killed ones left.
  [ -n "$(killed_left "$install")" ] || fail "the killed programs left no folder in tmp/: nothing was checked"
  APP_LOG=$out/after.log app_start "$@" "$install/velinto"
  [ -z "$(killed_left "$install")" ] || fail "the next start left the killed programs' folders in tmp/: $(killed_left "$install")"
  app_close
  [ ! -e "$install/tmp" ] || fail "tmp/ is still there after the next start's end: $(ls -A "$install/tmp")"
}
killed_left() {
  local pid
  for pid in "${killed[@]}"; do find "$1/tmp" -mindepth 1 -maxdepth 1 -name "$pid.*"; done
}

xvfb_start
kill_during_runs "$out/install" "$out/work"

# The same for an ordinary user ("nobody", as CI runs as the superuser): the
# F9 run's PID namespace then comes with a user namespace of its own, as the
# sandbox always does. Where the system gives an ordinary user none, an F9
# run is a plain child (what left its process group would outlive a kill -9)
# and the sandboxed runs cannot start: not checked then.
nobody=(setpriv --reuid=65534 --regid=65534 --clear-groups)
if [ "$(id -u)" -eq 0 ] && "${nobody[@]}" unshare --user --pid --fork true 2>/dev/null; then
  user=$out/user
  mkdir -p "$user/home" "$user/state" "$user"/work{1,2,3,4}
  install_copy "$dist" "$user/install"
  chown -R 65534:65534 "$user"
  kill_during_runs "$user/install" "$user/work" "${nobody[@]}" env HOME="$user/home" XDG_STATE_HOME="$user/state"
elif [ "$(id -u)" -eq 0 ]; then
  echo "not checked for an ordinary user: the system gives one no user namespace"
fi

# A daemon an F9 run left goes when the run ends by itself, the program
# running on. The run waits for the daemon to be there before it ends.
started="\$d = 0; while (!\$d) \$d = (int)@file_get_contents('$out/daemon5.pid');"
started+=" while (!str_starts_with((string)@file_get_contents(\"/proc/\$d/cmdline\"), 'sleep')) usleep(1000);"
echo "<?php $daemon_php leave_daemon(\$c, 5); $started $picture" >"$out/work5/script.php"
APP_LOG=$out/5.log app_start "$out/install/velinto" "$out/work5/script.php"
app_keys F9
[[ $(wait_colour_box "$out/5.png" '61x41+*') == 61x41+* ]] || fail "the F9 run that left a daemon drew no picture"
daemon=$(cat "$out/daemon5.pid")
run_processes=$(tree_of "$daemon")
wait_run_gone "the F9 run that ended by itself" 5
app_keys Escape
app_close
echo "kill test passed"
