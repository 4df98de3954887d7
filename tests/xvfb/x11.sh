# Waiting on what the X server shows, and on processes, instead of waiting a
# fixed time. Source it; the script that does defines fail <message>.
#   wait_for <what> <command...>       runs the command until it succeeds, for
#                                      $WAIT_SECONDS (30) at most; else fail <what>
#   alive <pid> / gone <pid>           whether the process runs (a zombie does not)
#   windows_titled <pid> <title>       the process's visible windows titled exactly so
#   window_shown <pid> <title>         whether it shows one
#   has_focus <window>                 whether the window has the keyboard focus
#   focus_window <window>              gives it the focus, waits until the server has
#                                      moved it: keys sent afterwards reach that window
#   open_menu <pid> <key>              presses the key (alt+f, ...) and waits until the
#                                      process shows a menu
#   wait_box <pid> <title>             waits for the box of that title; $BOX is its window
#   answer_box <pid> <title> <key>     waits for the box of that title, answers it
#                                      with the key, waits until it is gone
# Without a window manager the focus goes nowhere when a modal box closes:
# give the main window the focus again before sending it keys.

wait_for() {
  local what=$1 deadline=$((SECONDS + ${WAIT_SECONDS:-30}))
  shift
  until "$@"; do
    if [ "$SECONDS" -ge "$deadline" ]; then
      fail "$what"
      return 1
    fi
    sleep 0.05
  done
}

alive() { [ -r "/proc/$1/stat" ] && [ "$(awk '{print $3}' "/proc/$1/stat" 2>/dev/null)" != Z ]; }
gone() { ! alive "$1"; }

# (xdotool's name search matches parts of titles; a class leaves out the root.)
windows_titled() {
  local w
  for w in $(xdotool search --all --onlyvisible --pid "$1" --class . 2>/dev/null); do
    [ "$(xdotool getwindowname "$w" 2>/dev/null)" = "$2" ] && echo "$w"
  done
  return 0
}

has_focus() {
  [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ]
}

take_focus() {
  has_focus "$1" || { xdotool windowfocus "$1" 2>/dev/null; has_focus "$1"; }
}

focus_window() {
  wait_for "window $1 did not take the keyboard focus" take_focus "$1"
}

# A menu is a window of its own that the window manager does not see.
menu_shown() {
  local w
  for w in $(xdotool search --all --onlyvisible --pid "$1" --class . 2>/dev/null); do
    xwininfo -id "$w" 2>/dev/null | grep -q 'Override Redirect State: yes' && return 0
  done
  return 1
}

open_menu() {
  xdotool key --clearmodifiers "$2"
  wait_for "no menu after $2" menu_shown "$1"
}

window_shown() { [ -n "$(windows_titled "$1" "$2")" ]; }
window_gone() { ! window_shown "$1" "$2"; }

wait_box() {
  wait_for "no box titled '$2'" window_shown "$1" "$2" || return 1
  BOX=$(windows_titled "$1" "$2" | head -n 1)
}

answer_box() {
  wait_box "$1" "$2" && focus_window "$BOX" || return 1
  xdotool key --clearmodifiers "$3"
  wait_for "the box '$2' did not close after $3" window_gone "$1" "$2"
}
