#!/usr/bin/env bash
# The window's cost while a game clock runs: starts tockwise under a private
# Xvfb, plays through splash, name prompt and menu with a script (real pointer
# events), starts a same-time game and then measures SECONDS (default 60) of
# the running clock: CPU seconds, wakeups per second (context switches of
# every thread, and of the main thread alone), peak RSS (VmHWM), and, from a
# separate launch, the time from exec to the first drawn frame. Side by side,
# in the same run and under the same Xvfb, xboard (human against fairymax at
# depth 1, the engine plays White's first move, then Black's clock runs) is
# measured over the same seconds the same way, and the ratios are printed.
# Every figure of both: CPU from every thread's schedstat (ns), wakeups as
# context switches summed over all threads, VmHWM, exec to window mapped.
# MUSIC=off switches the music off in the main menu first, as a player would.
#   [ADVERT=keep] [MUSIC=off] [XBOARD=/usr/games/xboard] bench/window_cpu.sh [BUILD_DIR] [SECONDS]
set -euo pipefail
build=${1:-build/default}
seconds=${2:-60}
# The game screen shows a house advert 3 s after it opens; by default the
# script closes it as a player would (ADVERT=keep measures under it).
close_advert="tap HouseAdOverlay.OnCloseClick"
[ "${ADVERT:-close}" = keep ] && close_advert="# the advert stays"
music_switch="# the music stays on"
[ "${MUSIC:-on}" = off ] && music_switch="tap soundSwitches.OnMusicSwitch"

app=$build/bin/tockwise
[ -x "$app" ] || { echo "no $app; build the tockwise target first"; exit 1; }

tmp=$(mktemp -d /tmp/tw-window-cpu.XXXXXX)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  for p in "${pids[@]}"; do wait "$p" 2>/dev/null || true; done
  rm -rf "$tmp"
}
trap cleanup EXIT
exec {fd}<> <(:)
Xvfb -displayfd "$fd" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
read -r -t 10 -u "$fd" display
export DISPLAY=":$display" SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
export XDG_DATA_HOME=$tmp/data XDG_CACHE_HOME=$tmp/cache XDG_CONFIG_HOME=$tmp/config
mkdir -p "$XDG_DATA_HOME" "$XDG_CACHE_HOME"

cat >"$tmp/game.tws" <<TWS
launch
wait 6.4
tap SplashScript.OnOkClick
wait 0.8
type PreloadScript.editText "Anna"
wait 0.3
tap PreloadScript.onNextBtnNameClick
wait 1
$music_switch
type manager_mainMenu.editText2 "Boris"
tap manager_mainMenu.OnReadyClick
wait 1
expect screen GamePlaySameTime
tap samemanager.OnStartClick
wait 4
$close_advert
wait 1
expect field samemanager.white true
dump
wait $seconds
expect field samemanager.white true
dump
wait 3
TWS

# CPU time in seconds from the scheduler's ns counters, summed over threads.
cpu() { cat /proc/"$1"/task/*/schedstat | awk '{s += $1} END {printf "%.6f", s / 1e9}'; }
switches() {  # all threads, then the main thread
  local all=0 n
  for s in /proc/"$1"/task/*/status; do
    n=$(awk '/ctxt_switches/ {s += $2} END {print s}' "$s" 2>/dev/null || echo 0)
    all=$((all + n))
  done
  echo "$all $(awk '/ctxt_switches/ {s += $2} END {print s}' "/proc/$1/task/$1/status")"
}

"$app" --stats --script "$tmp/game.tws" >"$tmp/out" 2>"$tmp/err" &
pid=$!
pids+=($pid)
# Each dump prints the scene as JSON: the first marks the start of the
# measurement, the second its end (a screenshot would add PNG encoding).
dumps() { grep -c '^{' "$tmp/out" 2>/dev/null || true; }
for _ in $(seq 400); do [ "$(dumps)" -ge 1 ] && break; sleep 0.05; done
[ "$(dumps)" -ge 1 ] || { echo "the game did not start:"; cat "$tmp/out" "$tmp/err"; exit 1; }
# xboard beside it, its clock running from now on.
xboard=${XBOARD:-/usr/games/xboard}
xpid=""
if [ -x "$xboard" ]; then
  (cd "$tmp" && exec "$xboard" -fcp /usr/games/fairymax -fd /usr/games -mode MachineWhite -depth 1 -tc 60 \
     >"$tmp/xboard.out" 2>&1) &
  xpid=$!
  pids+=($xpid)
  for _ in $(seq 200); do xdotool search --name 'xboard: ' >/dev/null 2>&1 && break; sleep 0.05; done
  sleep 1  # the engine's first move; Black's clock then runs
fi
cpu0=$(cpu $pid); read -r sw0 main0 < <(switches $pid); t0=$(date +%s.%N)
if [ -n "$xpid" ]; then xcpu0=$(cpu $xpid); read -r xsw0 _ < <(switches $xpid); fi
per_thread() { for t in /proc/"$1"/task/*; do echo "${t##*/} $(awk '{print $1}' "$t/schedstat") $(cat "$t/comm")"; done; }
per_thread $pid >"$tmp/threads0"
threads=$(ls /proc/$pid/task | wc -l)
for _ in $(seq $((seconds * 20 + 100))); do [ "$(dumps)" -ge 2 ] && break; sleep 0.05; done
cpu1=$(cpu $pid); read -r sw1 main1 < <(switches $pid); t1=$(date +%s.%N)
hwm=$(awk '/VmHWM/ {print $2}' /proc/$pid/status)
if [ -n "$xpid" ]; then
  xcpu1=$(cpu $xpid); read -r xsw1 _ < <(switches $xpid)
  xhwm=$(awk '/VmHWM/ {print $2}' /proc/$xpid/status)
  xthreads=$(ls /proc/$xpid/task | wc -l)
  kill -TERM $xpid 2>/dev/null || true; wait $xpid 2>/dev/null || true
fi
per_thread $pid >"$tmp/threads1"
wait $pid || { echo "the script failed:"; cat "$tmp/out"; exit 1; }
sed -n 's/.*\(frames=[0-9]*\).*\(draws=[0-9]*\).*\(pixels=[0-9]*\).*\(frame-cpu-ms=[0-9.]*\).*/whole run: \1 \2 \3 \4/p' "$tmp/err"
grep -q 'video-driver=x11 ' "$tmp/err" || { echo "not drawn through X11"; cat "$tmp/err"; exit 1; }

# Launch to first frame: exec time to the app's first present (CLOCK_REALTIME).
launches=()
for _ in 1 2 3 4 5; do
  rm -rf "$XDG_DATA_HOME"/* 
  start=$(date +%s%N)
  "$app" --stats >/dev/null 2>"$tmp/launch.err" &
  lp=$!
  sleep 0.6
  kill -TERM $lp; wait $lp || true
  first=$(sed -n 's/.*first-frame-realtime-ns=\([0-9]*\).*/\1/p' "$tmp/launch.err")
  launches+=("$(awk -v a="$start" -v b="$first" 'BEGIN{printf "%.1f", (b - a) / 1e6}')")
done

# Exec to the window being mapped, measured the same way for both programs.
mapped_ms() {  # NAME-PATTERN COMMAND...
  local pattern=$1; shift
  local start; start=$(date +%s%N)
  "$@" >/dev/null 2>&1 &
  local p=$!
  until xdotool search --onlyvisible --name "$pattern" >/dev/null 2>&1; do
    kill -0 $p 2>/dev/null || { echo "-1"; return; }
  done
  local end; end=$(date +%s%N)
  kill -TERM $p 2>/dev/null; wait $p 2>/dev/null || true
  awk -v a="$start" -v b="$end" 'BEGIN{printf "%.1f", (b - a) / 1e6}'
}
tmapped=() xmapped=()
for _ in 1 2 3 4 5; do
  rm -rf "$XDG_DATA_HOME"/*
  tmapped+=("$(mapped_ms '^Tockwise$' "$app")")
  [ -x "$xboard" ] && xmapped+=("$(cd "$tmp" && mapped_ms '^xboard' "$xboard" -fcp /usr/games/fairymax -fd /usr/games)")
done
median() { printf '%s\n' "$@" | sort -n | awk '{a[NR] = $1} END {print a[int((NR + 1) / 2)]}'; }

MUSIC_STATE=${MUSIC:-on} awk -v c0="$cpu0" -v c1="$cpu1" -v s0="$sw0" -v s1="$sw1" -v m0="$main0" -v m1="$main1" \
    -v t0="$t0" -v t1="$t1" -v hwm="$hwm" -v threads="$threads" -v l="${launches[*]}" 'BEGIN {
  span = t1 - t0
  printf "clock running %.1f s (SDL_AUDIODRIVER=%s, music %s, %d threads)\n", span, ENVIRON["SDL_AUDIODRIVER"], ENVIRON["MUSIC_STATE"], threads
  printf "cpu: %.3f s = %.3f %% of one core\n", c1 - c0, 100 * (c1 - c0) / span
  printf "wakeups: %.2f /s all threads, %.2f /s main thread\n", (s1 - s0) / span, (m1 - m0) / span
  printf "peak RSS (VmHWM): %.1f MB\n", hwm / 1024
  printf "exec to first frame (ms, 5 launches): %s\n", l
}'
if [ -n "$xpid" ]; then
  awk -v c0="$cpu0" -v c1="$cpu1" -v s0="$sw0" -v s1="$sw1" -v hwm="$hwm" -v t0="$t0" -v t1="$t1" \
      -v x0="$xcpu0" -v x1="$xcpu1" -v xs0="$xsw0" -v xs1="$xsw1" -v xhwm="$xhwm" -v xthreads="$xthreads" \
      -v tm="$(median "${tmapped[@]}")" -v xm="$(median "${xmapped[@]}")" 'BEGIN {
    span = t1 - t0
    tc = 100 * (c1 - c0) / span; xc = 100 * (x1 - x0) / span
    tw = (s1 - s0) / span; xw = (xs1 - xs0) / span
    printf "side by side over the same %.1f s:\n", span
    printf "  %-22s %12s %12s %8s\n", "", "tockwise", "xboard", "ratio"
    printf "  %-22s %11.3f%% %11.3f%% %7.2fx\n", "cpu (% of a core)", tc, xc, (xc > 0 ? tc / xc : 0)
    printf "  %-22s %12.2f %12.2f %7.2fx\n", "wakeups /s", tw, xw, (xw > 0 ? tw / xw : 0)
    printf "  %-22s %12.1f %12.1f %7.2fx\n", "peak RSS (MB)", hwm / 1024, xhwm / 1024, (xhwm > 0 ? hwm / xhwm : 0)
    printf "  %-22s %12.1f %12.1f %7.2fx\n", "exec to window (ms)", tm, xm, (xm > 0 ? tm / xm : 0)
    printf "  (xboard: %d threads; its engine, a separate process, not counted)\n", xthreads
  }'
fi
echo "cpu ms by thread during the run:"
join <(sort "$tmp/threads0") <(sort "$tmp/threads1") | awk -v main="$pid" '{printf "  %-8s %-14s %.2f%s\n", $1, $3, ($4 - $2) / 1e6, $1 == main ? "  (main)" : ""}'
