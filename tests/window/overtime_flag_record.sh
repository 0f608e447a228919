#!/usr/bin/env bash
# Byo-yomi in the real window, read back through --export-csv: a press in
# overtime is recorded as the face shows it (a fresh period) with the
# periods left, and the flag's unfinished move is the record's last row,
# its time the whole period. Then the result at the board after the flag.
source "$(dirname "$0")/common.bash"
tw_start --offline --control 1j1x3 --games "$TW_TMP/games.db"
sleep 0.5
key() { xdotool key --window "$TW_WIN" "$1"; }
key m          # Black's key starts White's clock
sleep 1.6; key z   # White: 1 s of main time and 0.6 s into the period
sleep 0.4; key m   # Black: 0.4 s of its main second
sleep 3.6          # White's fresh 3 s period runs out: the flag
tw_shot
cp "$TW_TMP/shot.png" "${TW_SHOT_OUT:-/dev/null}" 2>/dev/null || true
# The result button offered after the flag, in its row below the controls.
tw_click 0.5 0.55
sleep 0.3
tw_shot
cp "$TW_TMP/shot.png" "${TW_SHOT_PANEL:-/dev/null}" 2>/dev/null || true
tw_stop || true

csv=$("$TOCKWISE" --games "$TW_TMP/games.db" --export-csv last)
mapfile -t rows < <(printf '%s' "$csv" | tr -d '\r' | tail -n +2 | cut -d, -f7,9,11,12,14,15)
[ -n "${TW_VERBOSE:-}" ] && printf '%s\n' "${rows[@]}"
tw_expect "three rows: two moves and the flag (${#rows[@]})" test "${#rows[@]}" -eq 3
IFS=, read -r ply side used clock entry periods <<<"${rows[0]}"
tw_expect "White's overtime press shows the fresh period ($clock ms, $periods left)" \
  test "$ply,$side,$clock,$entry,$periods" = "1,1,3000,move,1"
IFS=, read -r ply side used clock entry periods <<<"${rows[1]}"
tw_expect "Black's press in main time, its period still whole ($periods)" test "$ply,$side,$entry,$periods" = "2,2,move,1"
IFS=, read -r ply side used clock entry periods <<<"${rows[2]}"
tw_expect "the flag's move ran the whole period ($used ms) to 0 ($clock)" \
  test "$ply,$side,$used,$clock,$entry" = "3,1,3000,0,flag"
tw_done
