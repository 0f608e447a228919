#!/usr/bin/env bash
# Presses while the app's main thread is held up: both players press while
# the process is stopped. Each press is charged from the moment it happened
# (the X server's time of it), not from when the app got round to it, and
# the second, made while the first was still unhandled, is not lost.
source "$(dirname "$0")/common.bash"
command -v sqlite3 >/dev/null || { echo "skipped: sqlite3 is missing"; exit 77; }
tw_start --offline --control 600 --games "$TW_TMP/games.db"
sleep 0.5
now_ms() { echo $(($(date +%s%N) / 1000000)); }
press() { tw_move "$1" "$2"; xdotool mousedown 1; stamps+=("$(now_ms)"); xdotool mouseup 1; }
stamps=()
BLACK=0.25 WHITE=0.75
press 0.5 $BLACK                 # starts White's clock
sleep 0.4
kill -STOP "$TW_APP"
press 0.5 $WHITE                 # 1. White, 0.4 s
sleep 0.3
press 0.5 $BLACK                 # 1. Black, 0.3 s, before the app saw White's
sleep 0.6
kill -CONT "$TW_APP"
sleep 0.5
tw_stop || true

mapfile -t used < <(sqlite3 "$TW_TMP/games.db" \
  "SELECT used_ms FROM presses WHERE game = (SELECT max(id) FROM games) ORDER BY ply")
tw_expect "both presses made during the stall are recorded (${#used[@]})" test "${#used[@]}" -eq 2
TOL=60
for i in 0 1; do
  want=$((stamps[i + 1] - stamps[i]))
  diff=$((${used[$i]:-0} - want)); diff=${diff#-}
  tw_expect "move $((i + 1)) charged ${used[$i]:-none} ms for a $want ms think" test "$diff" -le "$TOL"
done
tw_done
