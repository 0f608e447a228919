#!/usr/bin/env bash
# The monkey through the real window: a window-safe monkey run (no relaunch,
# device or advert lines) is generated headless and replayed by the app with
# `--script` under a private Xvfb, taps as real pointer events at the buttons'
# drawn centres, so hit testing and the SDL layer are in it. Reports the exit
# status, crashes and sanitizer reports, and the lines the window could not
# carry out (where the window's run parted from the headless one: real time,
# the house advert over the screen, real hit testing).
#
#   bench/monkey_window.sh SEED EVENTS [BUILD_DIR]   (BUILD_DIR holds bin/tockwise and bin/tockwise-sim)
set -euo pipefail
src=$(cd "$(dirname "$0")/.." && pwd)
seed=${1:?SEED}
events=${2:?EVENTS}
build=${3:-$src/build/h-monkey}
app=$build/bin/tockwise
sim=$build/bin/tockwise-sim
for tool in Xvfb; do command -v "$tool" >/dev/null || { echo "skipped: $tool is missing"; exit 77; }; done
[ -x "$app" ] && [ -x "$sim" ] || { echo "no tockwise / tockwise-sim in $build/bin" >&2; exit 2; }

work=$(mktemp -d "${TMPDIR:-/tmp}/tw-monkey-window.XXXXXX")
xvfb=""
cleanup() { [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null; wait 2>/dev/null || true; }
trap cleanup EXIT

"$sim" --monkey-script "$seed" "$events" >"$work/monkey.tws" 2>"$work/generate.log" || true
grep -a "monkey:" "$work/generate.log" | head -3

exec {fd}<> <(:)
Xvfb -displayfd "$fd" -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb=$!
read -r -t 10 -u "$fd" display || { echo "Xvfb did not start"; exit 1; }
export DISPLAY=":$display" SDL_AUDIODRIVER=dummy
export XDG_DATA_HOME="$work/data" XDG_CACHE_HOME="$work/cache" HOME="$work/home"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=suppressions=$src/tests/lsan.supp
mkdir -p "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$HOME"
unset TOCKWISE_PREFS

start=$(date +%s.%N)
rc=0
# A player closes an advert before tapping what it covers; every line is
# checked for an advert that pauses the app out of reach (window_script.cpp).
export TOCKWISE_SCRIPT_CLOSES_ADVERTS=1
timeout -s TERM "${TW_MONKEY_WINDOW_TIMEOUT:-600}" "$app" --size 540x960 --prefs "$work/prefs.db" --script "$work/monkey.tws" >"$work/app.out" 2>"$work/app.err" || rc=$?
end=$(date +%s.%N)
lines=$(grep -vc '^#' "$work/monkey.tws" || true)
refused=$(grep -ac '^.*monkey.tws:[0-9]*: ' "$work/app.out" || true)
echo "window monkey, seed $seed: $lines lines in $(echo "$end - $start" | bc | cut -c1-6) s, exit status $rc, $refused lines not carried out"
grep -a -m5 -E "AddressSanitizer|runtime error|SUMMARY|terminate|Assertion" "$work/app.err" || true
# The advert invariant: lines where an advert paused the app out of reach.
advert_faults=$(grep -ac 'the advert that pauses the app' "$work/app.out" || true)
echo "advert invariant broken on $advert_faults lines; $(grep -a 'adverts closed on the way' "$work/app.out" || echo 'no advert closed')"
{ grep -a 'monkey.tws:[0-9]*: ' "$work/app.out" || true; } | sed 's/.*monkey.tws:[0-9]*: //' | sed 's/"[^"]*"/"…"/g' |
  sort | uniq -c | sort -rn | head -8
echo "script and output kept in $work"
trap - EXIT; cleanup
case $rc in 0|1) exit 0 ;; *) exit 1 ;; esac
