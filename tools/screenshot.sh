#!/usr/bin/env bash
# A picture of the built program on a private X server, for the README
# (docs/screenshots/): starts the program on a script, sends it keys, waits
# until the screen stays the same, and saves the main window (with --screen,
# the whole screen: a message box is a window of its own) as a PNG file.
#
#   tools/screenshot.sh [--screen] <dist dir> <file.png> <script.php> [xdotool keys...]
#   tools/screenshot.sh build-test/dist docs/screenshots/result.png examples/07_star.php F9
#
# The program runs from a copy of the installation in a temporary folder,
# with its own state there: nothing of the user's is read or changed.
whole=""
if [ "${1:-}" = --screen ]; then whole=1; shift; fi
if [ $# -lt 3 ]; then
  sed -n '7,8s/^#   //p' "$0" >&2
  exit 2
fi
dist=$(cd "$1" && pwd) shot=$(realpath -m "$2") script=$(realpath "$3")
shift 3
source "$(dirname "$0")/../tests/xvfb/lib.sh"
work=$(mktemp -d)
trap 'cleanup_xvfb; rm -rf -- "$work"' EXIT
install_copy "$dist" "$work/install"

xvfb_start
app_start "$work/install/velinto" "$script"
[ $# -eq 0 ] || app_keys "$@"
take() { import -window "${whole:+root}${whole:-$APP_WIN}" "$1"; }
# Still: two pictures in a row are the same.
still() {
  take "$work/now.png"
  cmp -s "$work/now.png" "$work/before.png" && return 0
  mv "$work/now.png" "$work/before.png"
  return 1
}
wait_for "the screen never stayed the same" still
mv "$work/now.png" "$shot"
echo "$shot"
