#!/usr/bin/env bash
# A 3+2 tournament game in the real window: real X clicks, Black's half
# starts White's clock, then moves by clicks and by keys (Z White, M Black,
# Space the side on move) with known waits. A press of the waiting side's
# half or key changes nothing. Checked from outside: the games store holds
# every press, each charged what the script waited and given its 2 s, and
# the X server's pixels show whose half runs.
source "$(dirname "$0")/common.bash"
command -v sqlite3 >/dev/null || { echo "skipped: sqlite3 is missing"; exit 77; }
# Offline: no advert comes to pause the clocks halfway.
tw_start --offline --control 180+2 --games "$TW_TMP/games.db"
sleep 0.5
now_ms() { echo $(($(date +%s%N) / 1000000)); }
stamps=()
# Each press's moment is read right after xdotool has sent it. Not around
# `xdotool click`: it holds the button ~100 ms before it returns.
click() { tw_move "$1" "$2"; xdotool mousedown 1; stamps+=("$(now_ms)"); xdotool mouseup 1; }
key() { xdotool key --window "$TW_WIN" "$1"; stamps+=("$(now_ms)"); }
ignored() { xdotool key --window "$TW_WIN" "$1"; }

BLACK=0.25 WHITE=0.75
ignored z              # White's key before the start: nothing
sleep 0.2
click 0.5 $BLACK       # the start press, not a move
sleep 0.6; click 0.5 $WHITE    # 1. White
sleep 0.4; click 0.5 $BLACK    # 1. Black
sleep 0.2; tw_click 0.5 $BLACK  # Black's half again, White on move: nothing
ignored m              # Black's key, White on move: nothing
sleep 0.3; key z               # 2. White
sleep 0.5; key m               # 2. Black
sleep 0.45; key space          # 3. White
sleep 0.35; key space          # 3. Black
sleep 0.3
# White on move: its half in the running colour, Black's its own face.
RUNNING=232,168,56 BLACK_SIDE=44,46,52
tw_shot
tw_expect_pixel "White's half runs after Black's move" 0.1 0.62 $RUNNING
tw_expect_pixel "Black's half waits in its own face" 0.1 0.2 $BLACK_SIDE
tw_stop || true

mapfile -t rows < <(sqlite3 -separator ' ' "$TW_TMP/games.db" \
  "SELECT ply, side, used_ms, clock_ms, added_ms FROM presses WHERE game = (SELECT max(id) FROM games) ORDER BY ply")
control=$(sqlite3 "$TW_TMP/games.db" "SELECT control FROM games ORDER BY id DESC LIMIT 1")
tw_expect "the game is recorded with its control ($control)" test "$control" = "180+2"
tw_expect "six moves recorded, none for the ignored presses (${#rows[@]})" test "${#rows[@]}" -eq 6
# Waits are measured around separate processes: a loaded machine adds some.
TOL=60
clock=(0 180000 180000)
for i in "${!rows[@]}"; do
  read -r ply side used left added <<<"${rows[$i]}"
  want=$((stamps[i + 1] - stamps[i]))
  [ -n "${TW_VERBOSE:-}" ] && echo "ply $ply side $side used $used wait $want clock $left added $added"
  expect_side=$((i % 2 + 1))
  tw_expect "ply $ply is side $expect_side's (got $side)" test "$ply" -eq $((i + 1)) -a "$side" -eq "$expect_side"
  diff=$((used - want)); diff=${diff#-}
  tw_expect "ply $ply charged $used ms for a $want ms wait" test "$diff" -le "$TOL"
  tw_expect "ply $ply gets its 2 s increment (added $added)" test "$added" -eq 2000
  # Kept in µs, recorded floored: within a ms of the side's last clock less the move, plus 2 s.
  exp=$((clock[side] - used + 2000)); d=$((left - exp)); d=${d#-}
  tw_expect "ply $ply leaves $left ms, expected $exp" test "$d" -le 1
  clock[side]=$left
done
tw_done
