#!/usr/bin/env bash
# A move-count correction in the real window, read back through
# --export-csv: two moves each, pause, Black's moves one down, two more
# moves each. Every press is kept at its own ply, and the correction is an
# entry of its own with Black's clock as the face showed it (standing still
# while paused) and the moves before and after.
source "$(dirname "$0")/common.bash"
tw_start --offline --size 540x960 --control 60+0 --games "$TW_TMP/games.db"
sleep 0.5
key() { xdotool key --window "$TW_WIN" "$1"; }
moves() { local side; for side in "$@"; do sleep 0.3; key "$side"; done; }
key m                  # Black's key starts White's clock
moves z m z m          # two moves each
sleep 0.3; key p       # pause
sleep 0.3
# The bar's Correct button; in the panel Black's "-1 move", then OK
# (places as built: the panel's box spans 0.04..0.96 x 0.14..0.86).
tw_click 0.39 0.4725; sleep 0.4
tw_shot
cp "$TW_TMP/shot.png" "${TW_SHOT_OUT:-/dev/null}" 2>/dev/null || true
tw_click 0.826 0.669; sleep 0.2
tw_click 0.288 0.799; sleep 0.3
key p                  # resume
moves z m z m          # two more moves each
sleep 0.3
tw_stop || true

csv=$("$TOCKWISE" --games "$TW_TMP/games.db" --export-csv last)
# ply, move, side, clock_ms, entry, clock_before_ms, moves_before, moves_after
mapfile -t rows < <(printf '%s' "$csv" | tr -d '\r' | tail -n +2 | cut -d, -f7,8,9,12,14,17,18,19)
[ -n "${TW_VERBOSE:-}" ] && printf '%s\n' "${rows[@]}"
tw_expect "nine rows: eight presses and the correction (${#rows[@]})" test "${#rows[@]}" -eq 9
presses=() correction="" blackClock=""
for row in "${rows[@]}"; do
  IFS=, read -r ply move side clock entry before movesBefore movesAfter <<<"$row"
  case $entry in
    move) presses+=("$ply:$side"); [ "$side" = 2 ] && [ -z "$correction" ] && blackClock=$clock ;;
    correction) correction="$side,$clock,$before,$movesBefore,$movesAfter" ;;
  esac
done
tw_expect "every press kept, each at its own ply in turn (${presses[*]})" \
  test "${presses[*]}" = "1:1 2:2 3:1 4:2 5:1 6:2 7:1 8:2"
tw_expect "the correction: Black, its standing clock $blackClock, moves 2 to 1 ($correction)" \
  test "$correction" = "2,$blackClock,$blackClock,2,1"
tw_done
