#!/usr/bin/env bash
# The monkey in the real window: `tockwise --monkey SEED EVENTS` under a
# private Xvfb (with openbox unless MONKEY_WM=none), online, opening a
# tournament game of MONKEY_CONTROL (default 2: two seconds, so flags fall
# within a run). Each line is made from what the window shows and carried out
# at once as real pointer and key events; after every line an advert that
# pauses the app must be on top with its buttons in reach of a real click.
# Reports events, lines, time, crashes, sanitizer reports, lines not carried
# out, invariant breaks, and what the run went through (lines by screen,
# flags, the flag panel's exits, adverts shown and how each was closed).
# Exit status 0 only with no crash (a run that ends without its tally).
#
#   [MONKEY_WM=openbox|none] [MONKEY_CONTROL=2] [MONKEY_KEEP=no] bench/monkey_window.sh SEED EVENTS [BUILD_DIR]
set -euo pipefail
src=$(cd "$(dirname "$0")/.." && pwd)
seed=${1:?SEED}
events=${2:?EVENTS}
build=${3:-$src/build/default}
app=$build/bin/tockwise
wm=${MONKEY_WM:-openbox}
for tool in Xvfb xprop; do command -v "$tool" >/dev/null || { echo "skipped: $tool is missing"; exit 77; }; done
[ "$wm" = none ] || command -v "$wm" >/dev/null || { echo "skipped: $wm is missing"; exit 77; }
[ -x "$app" ] || { echo "no tockwise in $build/bin" >&2; exit 2; }

work=$(mktemp -d "${TMPDIR:-/tmp}/tw-monkey-window.XXXXXX")
pids=()
cleanup() { for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done; wait 2>/dev/null || true; }
trap cleanup EXIT

exec {fd}<> <(:)
Xvfb -displayfd "$fd" -screen 0 1280x1024x24 -nolisten tcp -noreset >"$work/xvfb.log" 2>&1 &
pids+=($!)
read -r -t 10 -u "$fd" display || { echo "Xvfb did not start"; exit 1; }
export DISPLAY=":$display" SDL_AUDIODRIVER=dummy
export XDG_DATA_HOME="$work/data" XDG_CACHE_HOME="$work/cache" HOME="$work/home"
export XDG_DOCUMENTS_DIR="$work/documents"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=suppressions=$src/tests/lsan.supp
mkdir -p "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$HOME" "$XDG_DOCUMENTS_DIR" "$work/bin"
unset TOCKWISE_PREFS
# The advert's "More games" and the share buttons start the desktop's
# handlers: here they only say they were asked.
for handler in xdg-open xdg-email; do
  printf '#!/bin/sh\necho "%s $*" >>"%s/handlers.log"\n' "$handler" "$work" >"$work/bin/$handler"
  chmod +x "$work/bin/$handler"
done
export PATH="$work/bin:$PATH"
if [ "$wm" != none ]; then
  "$wm" >"$work/wm.log" 2>&1 &
  pids+=($!)
  for _ in $(seq 200); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break; sleep 0.05; done
fi

# A quit ends the app (the window cannot relaunch itself): the bench starts
# it again on the same files, as a player would, until EVENTS are done.
start=$(date +%s.%N)
done_events=0 run=0 rc=0 crash=0
while [ "$done_events" -lt "$events" ]; do
  out="$work/app-$run.out" err="$work/app-$run.err"
  status=0
  timeout -s TERM "${TW_MONKEY_WINDOW_TIMEOUT:-3600}" "$app" --size 540x960 --prefs "$work/prefs.db" \
    --games "$work/games.db" --control "${MONKEY_CONTROL:-2}" --monkey "$((seed + 1000 * run))" \
    "$((events - done_events))" >"$out" 2>"$err" || status=$?
  n=$(sed -n 's/^tally \([0-9]*\) events$/\1/p' "$out")
  [ "$status" -le 1 ] || rc=$status
  if grep -aqE "AddressSanitizer|runtime error|terminate called|Assertion" "$err" || [ -z "$n" ]; then
    crash=$((crash + 1))
    echo "run $run (seed $((seed + 1000 * run))) ended without its tally, status $status:"
    grep -a -m5 -E "AddressSanitizer|runtime error|SUMMARY|terminate called|Assertion" "$err" || tail -3 "$err"
  fi
  done_events=$((done_events + ${n:-0}))
  run=$((run + 1))
  [ -n "$n" ] && [ "$n" -gt 0 ] || break
done
end=$(date +%s.%N)
echo "window monkey, seed $seed, window manager: $wm, control ${MONKEY_CONTROL:-2}:" \
  "$(echo "$end - $start" | bc | cut -c1-6) s in $run runs; crashes or sanitizer reports: $crash"
cat "$work"/app-*.out | grep -a '^tally ' | awk '{ n = $2; $1 = ""; $2 = ""; sub(/^  /, ""); sum[$0] += n }
  END { for (k in sum) printf "%8d  %s\n", sum[k], k }' | sort -k2
grep -ah -m5 'not carried out:\|^window monkey: line .*): ' "$work"/app-*.out || true
echo "desktop handlers asked: $(cat "$work/handlers.log" 2>/dev/null | wc -l)"
trap - EXIT; cleanup
if [ "${MONKEY_KEEP:-yes}" = no ]; then rm -rf "$work"; else echo "output kept in $work"; fi
[ "$crash" = 0 ] && [ "$rc" = 0 ]
