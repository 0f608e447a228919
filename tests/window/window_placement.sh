#!/usr/bin/env bash
# On a 1366x768 screen, with and without a window manager: the first window
# fits the screen with its title bar (the default 540x960 once had its top
# off the screen), and a remembered place and size from a larger desktop are
# clamped to this one.
export TW_SCREEN=1366x768
source "$(dirname "$0")/common.bash"
export XDG_CONFIG_HOME="$TW_TMP/config"
conf="$XDG_CONFIG_HOME/tockwise/desktop.conf"
on_screen() {  # WHAT: the window and its frame lie within the screen
  local l t r b
  for _ in $(seq 40); do
    read -r l t r b < <(tw_frame)
    [ "$l" -ge 0 ] && [ "$t" -ge 0 ] && [ "$r" -le 1366 ] && [ "$b" -le 768 ] && return 0
    sleep 0.05
  done
  echo "FAIL: $1: window with its frame at $l,$t..$r,$b, the screen is 1366x768"
  TW_FAILS=$((TW_FAILS + 1))
}
for wm in none openbox; do
  [ "$wm" = openbox ] && tw_start_wm
  rm -rf "$XDG_CONFIG_HOME"
  tw_start --offline
  sleep 0.5
  on_screen "first start, window manager: $wm"
  [ "$wm" = none ] && [ -n "${TW_SHOT_DIR:-}" ] && { sleep 1; import -window root "$TW_SHOT_DIR/first-start-1366x768.png"; }
  tw_stop
  mkdir -p "$(dirname "$conf")"
  printf 'window 2400 -300 1920 1400\nfullscreen 0\nmusic 1\nsounds 1\n' >"$conf"
  tw_start --offline
  sleep 0.5
  on_screen "remembered on a larger desktop, window manager: $wm"
  tw_stop
  [ "$wm" = openbox ] && tw_stop_wm
done
tw_done
