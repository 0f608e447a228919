#!/usr/bin/env bash
# bench/kill_test.sh N: the window app, started with a new tournament control
# each time (a preference write) and pressed on both halves (the game store
# records each press), is SIGKILLed at a random moment, N times. After each
# kill: PRAGMA integrity_check on both files, every acknowledged write still
# there, and the next start must show its window without finding damage.
#
# Acknowledged: with TOCKWISE_TRACE_WRITES set, the stores print a
# "tockwise-trace:" line on stderr (unbuffered, to a file) after a write has
# returned from SQLite (WAL, synchronous=FULL); every such line printed
# before the kill must be found in the files afterwards.
#
# TOCKWISE names the binary (default build/default/bin/tockwise).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
n=${1:?usage: bench/kill_test.sh N}
app=${TOCKWISE:-$root/build/default/bin/tockwise}
[ -x "$app" ] || { echo "no app at $app (build it, or set TOCKWISE)"; exit 2; }
for tool in Xvfb xdotool sqlite3; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is missing"; exit 77; }
done

tmp=$(mktemp -d "${TMPDIR:-/tmp}/tw-kill.XXXXXX")
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  for p in "${pids[@]}"; do wait "$p" 2>/dev/null || true; done
  [ -n "${KEEP:-}" ] || rm -rf "$tmp"
}
trap cleanup EXIT
exec {fd}<> <(:)
Xvfb -displayfd "$fd" -screen 0 1280x1024x24 -nolisten tcp >"$tmp/xvfb.log" 2>&1 &
pids+=($!)
read -r -t 10 -u "$fd" display || { echo "Xvfb did not start"; exit 1; }
export DISPLAY=":$display" SDL_AUDIODRIVER=dummy TOCKWISE_TRACE_WRITES=1
export XDG_DATA_HOME="$tmp/data" XDG_CACHE_HOME="$tmp/cache" HOME="$tmp/home"
unset TOCKWISE_PREFS
mkdir -p "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$HOME"
prefs="$tmp/data/preferences.db" games="$tmp/data/games.db"
acked_prefs="$tmp/acked-prefs" acked_presses="$tmp/acked-presses"
: >"$acked_prefs"; : >"$acked_presses"

integrity_failures=0 lost=0 in_flight=0 start_failures=0 damage_found=0 presses_acked=0 prefs_acked=0
ro() { sqlite3 -batch "file:$1?mode=ro" "$2" 2>&1; }

check_files() {
  local i=$1 f
  for f in "$prefs" "$games"; do
    [ -e "$f" ] || continue
    local check; check=$(ro "$f" "PRAGMA integrity_check")
    if [ "$check" != ok ]; then
      echo "kill $i: integrity_check of $f: $check"; integrity_failures=$((integrity_failures + 1))
    fi
  done
  # Preferences: the last acknowledged value of each key is the one in the file.
  local kind key value got settled=""
  while IFS=$'\t' read -r kind key value; do
    got=$(ro "$prefs" "SELECT value FROM preferences WHERE key='$key' AND kind=$kind")
    if [ "$got" = "$value" ]; then
      :
    elif [ "$key" = timeControl ] && [ "$got" = "$control" ]; then
      # This run's own write, killed inside the commit (the fsync) before it returned: it
      # reached the file without being acknowledged; an older value is not lost by it.
      in_flight=$((in_flight + 1))
      settled="1"$'\t'"$key"$'\t'"$got"
    else
      echo "kill $i: preference $key: acknowledged '$value', the file has '$got'"; lost=$((lost + 1))
    fi
  done < <(sort -t$'\t' -k2,2 -s "$acked_prefs" | awk -F'\t' '{last[$1 FS $2]=$0} END {for (k in last) print last[k]}')
  # That value is in the file now, durable: later runs are held to it.
  [ -z "$settled" ] || echo "$settled" >>"$acked_prefs"
  # Presses: every acknowledged (game, ply) is a row.
  if [ -s "$acked_presses" ]; then
    local missing
    missing=$(comm -23 <(sort -u "$acked_presses") <(ro "$games" "SELECT game || ' ' || ply FROM presses" | sort -u) | wc -l)
    if [ "$missing" -ne 0 ]; then
      echo "kill $i: $missing acknowledged presses missing"; lost=$((lost + missing))
    fi
  fi
}

controls=("600" "300+2" "180+2" "40/5400+30:1800+30" "5400d5" "*60" "3600j5x30" "900b10")
began=$(date +%s.%N)
for i in $(seq 1 "$n"); do
  control="${controls[RANDOM % ${#controls[@]}]}"
  [ $((RANDOM % 2)) -eq 0 ] && control="$((60 + RANDOM % 3000))+$((RANDOM % 10))"
  err="$tmp/err"
  "$app" --prefs "$prefs" --games "$games" --control "$control" --size 540x960 >/dev/null 2>"$err" &
  pid=$!
  # One kill in five lands during start-up, before the window is up.
  if [ $((RANDOM % 5)) -eq 0 ]; then
    sleep "0.$((RANDOM % 400))"
  else
    win=""
    for _ in $(seq 200); do
      win=$(xdotool search --name '^Tockwise$' 2>/dev/null | head -1 || true)
      [ -n "$win" ] && break
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.02
    done
    if [ -z "$win" ]; then
      echo "start $i: no window (control $control):"; head -5 "$err"; start_failures=$((start_failures + 1))
    else
      # Presses on the far and the near half, alternating, until a random moment.
      deadline=$(( $(date +%s%N) + (RANDOM % 1200) * 1000000 ))
      half=150
      while [ "$(date +%s%N)" -lt "$deadline" ]; do
        xdotool mousemove --window "$win" 270 "$half" click 1 2>/dev/null || break
        half=$((960 - half))
        sleep "0.0$((RANDOM % 10))"
      done
    fi
  fi
  kill -KILL "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  if grep -q "damaged\|cannot be opened\|could not be" "$err"; then
    echo "run $i reported a fault:"; grep "tockwise:" "$err" | head -3; damage_found=$((damage_found + 1))
  fi
  grep -a '^tockwise-trace: stored ' "$err" | sed -E 's/^tockwise-trace: stored (int|string) ([^=]*)=(.*)$/\1\t\2\t\3/' |
    sed -E 's/^int\t/0\t/; s/^string\t/1\t/' >>"$acked_prefs" || true
  grep -a '^tockwise-trace: recorded press ' "$err" | cut -d' ' -f4,5 >>"$acked_presses" || true
  check_files "$i"
done
# A last start after the last kill: the files open without damage.
"$app" --prefs "$prefs" --games "$games" --list-games >/dev/null 2>"$tmp/err" || true
grep -q "damaged" "$tmp/err" && { echo "the last start found damage"; damage_found=$((damage_found + 1)); }
ended=$(date +%s.%N)
presses_acked=$(sort -u "$acked_presses" | wc -l)
prefs_acked=$(wc -l <"$acked_prefs")
games_in_file=$(ro "$games" "SELECT count(*) FROM games")
printf 'kills: %d in %.0f s; acknowledged: %d preference writes, %d presses (%s games in the file)\n' \
  "$n" "$(echo "$ended - $began" | bc)" "$prefs_acked" "$presses_acked" "$games_in_file"
printf 'integrity failures: %d; lost acknowledged writes: %d; starts without a window: %d; runs that found damage: %d\n' \
  "$integrity_failures" "$lost" "$start_failures" "$damage_found"
printf 'kills inside a commit (the new value in the file, never acknowledged): %d\n' "$in_flight"
[ $((integrity_failures + lost + start_failures + damage_found)) -eq 0 ]
