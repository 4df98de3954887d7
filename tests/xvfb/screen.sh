# Finding a drawn picture on the screen of a whole-program test. Source it.
#   colour_box <png> [colour]        the colour's bounding box as WxH+X+Y (0x0+... when absent)
#   wait_colour_box <png> <pattern>  screenshots into <png> until the magenta's box matches the
#                                    glob <pattern> (10 s at most); prints the last box

colour_box() {
  convert "$1" -fill black +opaque "${2:-#FF00FF}" -format '%@' info: 2>/dev/null
}

wait_colour_box() {
  local file=$1 pattern=$2 box _
  for _ in $(seq 1 100); do
    import -window root "$file" 2>/dev/null
    box=$(colour_box "$file")
    [[ $box == $pattern ]] && break
    sleep 0.1
  done
  echo "$box"
}
