# Finding a drawn picture on the screen of a whole-program test. Source it.
#   colour_box <png> [colour]        the colour's bounding box as WxH+X+Y (0x0+... when absent)
#   wait_colour_box <png> <pattern>  screenshots into <png> until the magenta's box matches the
#                                    glob <pattern> (30 s at most); prints the last box

colour_box() {
  convert "$1" -fill black +opaque "${2:-#FF00FF}" -format '%@' info: 2>/dev/null
}

wait_colour_box() {
  local file=$1 pattern=$2 box deadline=$((SECONDS + 30))
  while :; do
    import -window root "$file" 2>/dev/null
    box=$(colour_box "$file")
    [[ $box == $pattern ]] || [ "$SECONDS" -ge "$deadline" ] && break
    sleep 0.05
  done
  echo "$box"
}
