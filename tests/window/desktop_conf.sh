#!/usr/bin/env bash
# F11 and --fullscreen in the real window, and what desktop.conf keeps between
# runs: the window's place and size (the last one before full screen), full
# screen, and the two sound switches, read at start and written at the end.
source "$(dirname "$0")/common.bash"
export XDG_CONFIG_HOME="$TW_TMP/config"
conf="$XDG_CONFIG_HOME/tockwise/desktop.conf"
geometry() {  # prints "X Y W H" of the app's window
  eval "$(xdotool getwindowgeometry --shell "$TW_WIN")"
  echo "$X $Y $WIDTH $HEIGHT"
}
expect_geometry() {  # WANT WHAT: waits up to 3 s for the window to take it
  local got=""
  for _ in $(seq 60); do got=$(geometry); [ "$got" = "$1" ] && return 0; sleep 0.05; done
  echo "FAIL: $2: window at $got, want $1"; exit 1
}
expect_conf() {  # LINE WHAT
  grep -qx "$1" "$conf" || { echo "FAIL: $2: no line \"$1\" in desktop.conf:"; cat "$conf"; exit 1; }
}
f11() { xdotool key --window "$TW_WIN" F11; }

# Without a window manager (as under this Xvfb) the window covers the screen
# itself for full screen; what F11 did is also read from the file the app
# writes at the end.
# First run: no file. Moved and resized, then F11 three times: full screen.
tw_start --offline
xdotool windowsize "$TW_WIN" 600 800 windowmove "$TW_WIN" 100 50
expect_geometry "100 50 600 800" "moved and resized"
f11; sleep 0.2; f11; sleep 0.2; f11; sleep 0.2
tw_stop
expect_conf "window 100 50 600 800" "the place before full screen is kept"
expect_conf "fullscreen 1" "F11 three times ends in full screen"
expect_conf "music 1" "music on by default"
expect_conf "sounds 1" "sounds on by default"

# Second run starts in full screen as the last ended: one F11 leaves it.
tw_start --offline
expect_geometry "0 0 1280 1024" "full screen covers the screen, with no window manager too"
f11; sleep 0.2
expect_geometry "100 50 600 800" "one F11 brings back the remembered window"
tw_stop
expect_conf "fullscreen 0" "one F11 from full screen"
expect_conf "window 100 50 600 800" "the place kept again"

# Third run: windowed as the last ended; --fullscreen starts in full screen anyway.
tw_start --offline
tw_stop
expect_conf "fullscreen 0" "windowed, untouched"
tw_start --offline --fullscreen
tw_stop
expect_conf "fullscreen 1" "--fullscreen"

# The sound switches are read and written back; a damaged file gives defaults.
printf 'window 100 50 600 800\nfullscreen 0\nmusic 0\nsounds 0\n' >"$conf"
tw_start --offline
tw_stop
expect_conf "music 0" "music off kept"
expect_conf "sounds 0" "sounds off kept"
printf 'window 1 2\nfullscreen 7\nmusic x\n\0\n' >"$conf"
tw_start --offline
tw_stop
expect_conf "fullscreen 0" "a damaged file: windowed"
expect_conf "music 1" "a damaged file: music on"
echo "ok"
