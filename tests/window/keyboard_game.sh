#!/usr/bin/env bash
# A whole 20-move game played from the keyboard in the real window: Space
# starts, Z / Left Shift end White's moves, M / Right Shift Black's, a held
# key counts once (auto-repeat ignored), P pauses and a move key is then
# ignored, P resumes. The script checks the moves and both clocks after it.
source "$(dirname "$0")/common.bash"
cat >"$TW_TMP/game.tws" <<'TWS'
pref set int gameMode 1
pref set int sameHr 0
pref set int sameMin 5
pref set int sameSec 0
load GamePlaySameTime
wait 0.3
dump
wait 13
expect field samemanager.start true
expect field samemanager.pause false
expect text samemanager.moves1 "Moves Made : 10"
expect text samemanager.moves2 "Moves Made : 10"
expect field samemanager.white true
expect text samemanager.minLabel1 "04"
expect text samemanager.minLabel2 "04"
dump
TWS
# Offline: no advert comes to pause the game halfway.
tw_start --offline --script "$TW_TMP/game.tws"
dumps() { grep -c '^{' "$TW_TMP/app.out" || true; }
for _ in $(seq 200); do [ "$(dumps)" -ge 1 ] && break; sleep 0.03; done
key() { xdotool key --window "$TW_WIN" "$1"; sleep 0.25; }
key space       # Start
sleep 0.5
for i in $(seq 10); do
  if [ "$i" -eq 3 ]; then
    # Held for a second: auto-repeat sends more key-downs, one move counts.
    xdotool keydown --window "$TW_WIN" z; sleep 1; xdotool keyup --window "$TW_WIN" z; sleep 0.25
  elif [ $((i % 2)) -eq 0 ]; then key Shift_L; else key z; fi
  if [ "$i" -eq 5 ]; then
    key p; key m; key Shift_R; key p   # paused: Black's keys do nothing
  fi
  if [ $((i % 3)) -eq 0 ]; then key space; elif [ $((i % 2)) -eq 0 ]; then key Shift_R; else key m; fi
done
rc=0
for _ in $(seq 1200); do [ "$(dumps)" -ge 2 ] && break; kill -0 "$TW_APP" 2>/dev/null || break; sleep 0.05; done
tw_stop || rc=$?
grep -v '^[{ }"]' "$TW_TMP/app.out" | grep -v '^\s' || true
tw_expect "the script's expectations pass" test "$rc" -eq 0
tw_done
