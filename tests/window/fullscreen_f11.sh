#!/usr/bin/env bash
# F11 with and without a window manager: full screen covers the screen and
# is drawn to its edges (the layout follows the window's real size), and F11
# again brings back the window as it was. Without a window manager the
# window once stayed 540x960, laid out as a wide one, and F11 did not undo it.
source "$(dirname "$0")/common.bash"
export XDG_CONFIG_HOME="$TW_TMP/config"
geometry() {
  local ax ay w h
  ax=$(xwininfo -id "$TW_WIN" | sed -n 's/.*Absolute upper-left X: *//p')
  ay=$(xwininfo -id "$TW_WIN" | sed -n 's/.*Absolute upper-left Y: *//p')
  w=$(xwininfo -id "$TW_WIN" | sed -n 's/.*Width: *//p')
  h=$(xwininfo -id "$TW_WIN" | sed -n 's/.*Height: *//p')
  echo "$ax $ay $w $h"
}
wait_geometry() {  # WANT WHAT
  local got=""
  for _ in $(seq 60); do got=$(geometry); [ "$got" = "$1" ] && return 0; sleep 0.05; done
  echo "FAIL: $2: window at $got, want $1"; TW_FAILS=$((TW_FAILS + 1))
}
root_pixel() {  # X Y: "R,G,B" of the whole screen
  import -window root "$TW_TMP/root.png"
  convert "$TW_TMP/root.png" -format "%[fx:int(255*p{$1,$2}.r)],%[fx:int(255*p{$1,$2}.g)],%[fx:int(255*p{$1,$2}.b)]" info:
}
for wm in none openbox; do
  [ "$wm" = openbox ] && tw_start_wm
  rm -rf "$XDG_CONFIG_HOME"
  tw_start --offline
  sleep 0.5
  before=$(geometry)
  xdotool key --window "$TW_WIN" F11
  wait_geometry "0 0 1280 1024" "F11 covers the screen (window manager: $wm)"
  sleep 0.5
  # The menu's background reaches both edges: drawn for the size the window has.
  left=$(root_pixel 3 1000) right=$(root_pixel 1276 1000)
  tw_expect "full screen is drawn to the right edge too ($left / $right, window manager: $wm)" test "$left" = "$right"
  xdotool key --window "$TW_WIN" F11
  wait_geometry "$before" "F11 again brings the window back (window manager: $wm)"
  tw_stop
  [ "$wm" = openbox ] && tw_stop_wm
done
tw_done
