#!/usr/bin/env bash
# Three instances of the real app at once on the same files, as on a shared
# machine. Started together on files that do not exist yet, each gets both
# stores and records its game; quitting together, none fails to write
# desktop.conf and the file left is one writer's whole file.
# TW_ROUNDS sets the rounds (5 here; TW_ROUNDS=25 for the long run).
source "$(dirname "$0")/common.bash"
rounds=${TW_ROUNDS:-5}
script="$TW_TMP/game.tws"
cat >"$script" <<'TWS'
network off
pref set string timeControl "180+2"
load GamePlayTournament
wait 0.3
tap tournamentmanager.OnPlayer2Click
wait 0.2
tap tournamentmanager.OnPlayer1Click
wait 0.2
TWS

instance_failed() {  # ERR-FILE WHAT
  if grep -q "tockwise: " "$1"; then echo "FAIL: $2:"; grep "tockwise: " "$1"; return 0; fi
  return 1
}

for round in $(seq "$rounds"); do
  export XDG_DATA_HOME="$TW_TMP/start-$round"
  pids=()
  for n in 1 2 3; do
    "$TOCKWISE" --offline --script "$script" >"$TW_TMP/start-$n.out" 2>"$TW_TMP/start-$n.err" &
    pids+=($!)
  done
  TW_PIDS+=("${pids[@]}")
  for n in 1 2 3; do
    rc=0
    wait "${pids[$((n - 1))]}" || rc=$?
    tw_expect "round $round, instance $n plays its game (exit $rc)" test "$rc" -eq 0
    if instance_failed "$TW_TMP/start-$n.err" "round $round, instance $n started with a fault"; then
      TW_FAILS=$((TW_FAILS + 1))
    fi
  done
  # One line a game; its last field is the count of presses recorded.
  games=$("$TOCKWISE" --list-games | awk -F '\t' '$NF > 0' | wc -l)
  tw_expect "round $round: every instance recorded its game's presses ($games of 3)" test "$games" -eq 3
done

export XDG_CONFIG_HOME="$TW_TMP/config" XDG_DATA_HOME="$TW_TMP/data"
conf="$XDG_CONFIG_HOME/tockwise/desktop.conf"
for round in $(seq "$rounds"); do
  pids=()
  for n in 1 2 3; do
    "$TOCKWISE" --offline >/dev/null 2>"$TW_TMP/quit-$n.err" &
    pids+=($!)
  done
  TW_PIDS+=("${pids[@]}")
  for _ in $(seq 400); do
    [ "$(xdotool search --name '^Tockwise$' 2>/dev/null | wc -l)" -ge 3 ] && break
    sleep 0.05
  done
  found=$( (xdotool search --name '^Tockwise$' 2>/dev/null || true) | wc -l)
  tw_expect "round $round: three windows ($found)" test "$found" -ge 3
  kill -TERM "${pids[@]}" 2>/dev/null || true
  for n in 1 2 3; do
    rc=0
    wait "${pids[$((n - 1))]}" || rc=$?
    tw_expect "round $round, instance $n quits (exit $rc)" test "$rc" -eq 0
    if instance_failed "$TW_TMP/quit-$n.err" "round $round, instance $n"; then TW_FAILS=$((TW_FAILS + 1)); fi
  done
  tw_expect "round $round: desktop.conf is one writer's whole file" \
    grep -qxz '\(window -\?[0-9]* -\?[0-9]* [0-9]* [0-9]*.\)\?fullscreen 0.music 1.sounds 1.' "$conf"
  left=$(ls -A "$(dirname "$conf")")
  tw_expect "round $round: no temporary files left ($left)" test "$left" = "desktop.conf"
done
tw_done
