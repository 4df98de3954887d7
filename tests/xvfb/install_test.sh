#!/usr/bin/env bash
# Installed Velinto: `cmake --install` and tools/install-user.sh each lay out
# a complete installation that starts from where it lies (not from the build
# tree or the working directory), makes its tmp/ beside itself and removes it
# at exit; two installations run side by side without touching each other.
#
# usage: bash tests/xvfb/install_test.sh <dist dir> <output dir>
set -uo pipefail

[ $# -eq 2 ] || { echo "usage: $0 <dist dir> <output dir>" >&2; exit 2; }
dist=$(realpath -- "$1")
out=$(realpath -m -- "$2")
src=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
build=$(dirname "$dist")          # dist/ is a directory of the build tree
title='Velinto v1.10 - untitled'
source "$(dirname "${BASH_SOURCE[0]}")/screen.sh"
source "$(dirname "${BASH_SOURCE[0]}")/x11.sh"

mkdir -p "$out"
work=$(mktemp -d "$out/install.XXXXXX")
export XDG_STATE_HOME="$work/state"  # the programs' recovery copies, apart from the user's
failures=0
pids=()

fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
pass() { echo "ok: $*"; }
check() { local what=$1; shift; if "$@"; then pass "$what"; else fail "$what"; fi; }

cleanup() {
  local pid
  for pid in "${pids[@]}"; do alive "$pid" && kill "$pid" 2>/dev/null; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null; done
  if [ "$failures" -eq 0 ]; then rm -rf -- "$work"; fi
}
trap cleanup EXIT

for tool in Xvfb xdotool cmake rsvg-convert; do
  command -v "$tool" >/dev/null || { echo "FAIL: $tool is missing"; exit 1; }
done
[ -x "$dist/velinto" ] || { echo "FAIL: no program at $dist/velinto"; exit 1; }

# ------------------------------------------------------------------ installing
# A: the bare CMake install, into a path with a blank in it.
# B: the user install script, with a home of its own for the menu entry and icons.
prefix_a="$work/opt a/velinto"
prefix_b="$work/home/.local/opt/velinto"
home="$work/home"

if cmake --install "$build" --prefix "$prefix_a" >"$work/install_a.log" 2>&1; then
  pass "cmake --install into '$prefix_a'"
else
  fail "cmake --install (see $work/install_a.log)"; cat "$work/install_a.log"
fi
if env -u XDG_DATA_HOME HOME="$home" bash "$src/tools/install-user.sh" --no-build \
     --build-dir "$build" >"$work/install_b.log" 2>&1; then
  pass "tools/install-user.sh into ~/.local/opt/velinto"
else
  fail "tools/install-user.sh (see $work/install_b.log)"; cat "$work/install_b.log"
fi

# The tree of an installation is dist/'s tree: the program, php/php linking
# to the same interpreter, and every file of php/ with the same bytes.
check_tree() {
  local p=$1 f
  check "$p: velinto is an executable file" test -f "$p/velinto" -a -x "$p/velinto"
  check "$p: php/php links to the build's interpreter" \
    test -L "$p/php/php" -a "$(readlink "$p/php/php")" = "$(readlink "$dist/php/php")"
  check "$p: php/php is PHP 8.2" bash -c '"$1" -v 2>/dev/null | head -1 | grep -q "^PHP 8\.2\."' _ "$p/php/php"
  while IFS= read -r f; do
    check "$p: php/$f as built" cmp -s "$dist/php/$f" "$p/php/$f"
  done < <(cd "$dist/php" && find . -type f -printf '%P\n' | sort)
  check "$p: php/ holds nothing the build does not" \
    test "$(cd "$p/php" && find . ! -type d -printf '%P\n' | sort)" = \
         "$(cd "$dist/php" && find . ! -type d -printf '%P\n' | sort)"
  for f in $(cd "$src" && ls examples/*.php exercises/*.php exercises/*.target.png) docs/drawing.md; do
    check "$p: $f as in the sources" cmp -s "$src/$f" "$p/$f"
  done
  check "$p: no reference solutions" test ! -e "$p/exercises/solutions"
  check "$p: no tmp/ before the first start" test ! -e "$p/tmp"
}
check_tree "$prefix_a"
check_tree "$prefix_b"
for f in $(cd "$src" && ls examples/*.php exercises/*.php exercises/*.target.png) docs/drawing.md; do
  check "dist: $f as in the sources" cmp -s "$src/$f" "$dist/$f"
done
# The drawing runtime, whenever the sources have it.
if [ -e "$src/run/php/php.ini" ]; then
  for p in "$prefix_a" "$prefix_b"; do
    check "$p: php/php.ini" test -f "$p/php/php.ini"
    check "$p: php/inc/*.php" test -n "$(compgen -G "$p/php/inc/*.php")"
  done
else
  echo "note: the sources hold no run/php/php.ini yet; only dist/'s php/ was compared"
fi

# The menu entry and the icons of the user install.
desktop="$home/.local/share/applications/velinto.desktop"
check "menu entry exists" test -f "$desktop"
check "menu entry starts the installed program with the file to open" \
  grep -qxF "Exec=\"$prefix_b/velinto\" %f" "$desktop"
check "menu entry offers itself for PHP files" grep -qx 'MimeType=application/x-php;' "$desktop"
check "menu entry names the icon velinto" grep -qx 'Icon=velinto' "$desktop"
check "menu entry is an application" grep -qx 'Type=Application' "$desktop"
png_size() { # width x height from the PNG header
  local b; b=($(od -An -tu1 -j16 -N8 "$1"))
  echo "$(( (b[0] << 24) | (b[1] << 16) | (b[2] << 8) | b[3] ))x$(( (b[4] << 24) | (b[5] << 16) | (b[6] << 8) | b[7] ))"
}
for s in 16 22 24 32 48 64 128 256; do
  icon="$home/.local/share/icons/hicolor/${s}x${s}/apps/velinto.png"
  check "icon ${s}x${s}" test -f "$icon" -a "$( [ -f "$icon" ] && png_size "$icon")" = "${s}x${s}"
done
check "scalable icon" cmp -s "$src/ui/icons/velinto.svg" "$home/.local/share/icons/hicolor/scalable/apps/velinto.svg"

# ------------------------------------------------------------------ running
# An X server of our own, on a display number it picks itself.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$work/display" 2>"$work/xvfb.log" &
pids+=($!)
wait_for "Xvfb did not start" test -s "$work/display" || { cat "$work/xvfb.log"; exit 1; }
export DISPLAY=":$(tr -d '[:space:]' <"$work/display")"
unset QT_QPA_PLATFORM
echo "Xvfb on $DISPLAY"

# Starts an installed program from an unrelated working directory; sets
# prog_pid and prog_win (the window's id once it shows and has the focus, or
# "none").
start_program() {
  local p=$1 log=$2
  (cd "$work" && exec "$p/velinto") >"$log" 2>&1 &
  prog_pid=$!
  pids+=("$prog_pid")
  prog_win=none
  wait_for "no window of $p/velinto" window_shown "$prog_pid" "$title" || return 0
  prog_win=$(windows_titled "$prog_pid" "$title" | head -n 1)
  focus_window "$prog_win" || prog_win=none
}

# Closes the program through File > Exit, as a user would, waits for it and
# returns its exit status.
close_program() {
  local pid=$1 win=$2
  focus_window "$win" && open_menu "$pid" alt+f || return 1
  xdotool key --clearmodifiers x
  wait_for "$pid did not end after File > Exit" gone "$pid" || return 1
  wait "$pid"
}

start_program "$prefix_a" "$work/run_a.log"
pid_a=$prog_pid win_a=$prog_win
if [ "$win_a" = none ]; then
  fail "A: no window titled '$title'"; cat "$work/run_a.log"
else
  pass "A: window titled '$title'"
fi
check "A: tmp/ made beside the installed program" test -d "$prefix_a/tmp"

# A runs a typed script with its own php/: the picture (a magenta canvas of
# an unusual size) shows after F9 and is gone after Esc, and the run leaves
# nothing in tmp/. Ctrl+N then discards the script (No to the save question),
# so that File > Exit below meets no question.
if [ "$win_a" != none ]; then
  xdotool type --delay 10 'size(307, 211); background(255, 0, 255);'
  xdotool key --clearmodifiers F9
  box=$(wait_colour_box "$work/screen.png" '307x211+*')
  cp "$work/screen.png" "$out/install_test_run.png" 2>/dev/null
  check "A: F9 shows the script's 307x211 picture (screen: $box)" test "${box%%+*}" = 307x211
  xdotool key --clearmodifiers Escape
  box=$(wait_colour_box "$work/screen.png" '0x0+*')
  check "A: Esc takes the picture away (screen: $box)" test "${box%%+*}" = 0x0
  # The compiled runtime F9's runs share stays in the instance's code-cache/ until the end.
  check "A: the run leaves no file in tmp/" \
    test -z "$(find "$prefix_a/tmp" -mindepth 1 ! -type d ! -path '*/code-cache/*' 2>/dev/null)"
  check "A: code-cache/ holds only the compiled runtime" \
    test -z "$(find "$prefix_a/tmp" -path '*/code-cache/*' ! -type d ! -path '*/php/inc/*.php.bin' 2>/dev/null)"
  xdotool key --clearmodifiers ctrl+n
  answer_box "$pid_a" Confirm n
fi

# B starts while A is still running, from its own directory.
start_program "$prefix_b" "$work/run_b.log"
pid_b=$prog_pid win_b=$prog_win
if [ "$win_b" = none ]; then
  fail "B: no window titled '$title'"; cat "$work/run_b.log"
else
  pass "B: window titled '$title'"
fi
check "B: tmp/ made beside the installed program" test -d "$prefix_b/tmp"

# A ends: its tmp/ goes, B and B's tmp/ stay.
if [ "$win_a" != none ]; then
  close_program "$pid_a" "$win_a"
  status=$?
  check "A: ends through File > Exit with status 0" test "$status" -eq 0
  check "A: tmp/ removed at exit" test ! -e "$prefix_a/tmp"
fi
check "B: still running after A ended" alive "$pid_b"
check "B: tmp/ untouched by A's exit" test -d "$prefix_b/tmp"
check "A: installation intact after a run" test -x "$prefix_a/velinto" -a -L "$prefix_a/php/php"

if [ "$win_b" != none ]; then
  close_program "$pid_b" "$win_b"
  status=$?
  check "B: ends through File > Exit with status 0" test "$status" -eq 0
  check "B: tmp/ removed at exit" test ! -e "$prefix_b/tmp"
fi

# ------------------------------------------------------------------ removing
if env -u XDG_DATA_HOME HOME="$home" bash "$src/tools/install-user.sh" --uninstall \
     >"$work/uninstall_b.log" 2>&1; then
  pass "tools/install-user.sh --uninstall"
else
  fail "tools/install-user.sh --uninstall (see $work/uninstall_b.log)"; cat "$work/uninstall_b.log"
fi
check "uninstall removes the installation" test ! -e "$prefix_b"
check "uninstall removes the menu entry" test ! -e "$desktop"
check "uninstall removes the icons" \
  test -z "$(find "$home/.local/share/icons" -name 'velinto.*' 2>/dev/null)"
check "uninstall leaves the other installation alone" test -x "$prefix_a/velinto"

if [ "$failures" -ne 0 ]; then
  command -v import >/dev/null && import -window root "$out/install_test_screen.png" 2>/dev/null
  echo "$failures check(s) failed; files kept in $work"
  exit 1
fi
echo "all checks passed"
