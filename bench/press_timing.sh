#!/usr/bin/env bash
# What a press costs in the real window, against an outside clock: starts
# tockwise under a private Xvfb with a one-hour tournament game, and
# xtest_presser presses the window's halves through XTest at known
# CLOCK_MONOTONIC times (a start press on Black's half, then MOVES presses
# alternating White and Black, think times 40-400 ms and a few of 1.5-3 s).
# After SIGTERM the open game is in games.db with every press; per move the
# charge error is |recorded used_ms - (t_i - t_{i-1})|. Prints max, p99 and
# mean over all moves and the drift of the game's total.
#   [KEEP=DIR] bench/press_timing.sh [MOVES] [BUILD_DIR] [SEED]
# KEEP=DIR keeps the injector's stamps and the recorded presses there.
set -euo pipefail
moves=${1:-200}
build=${2:-build/default}
seed=${3:-$RANDOM}
app=$build/bin/tockwise
presser=$build/bin/xtest_presser
[ -x "$app" ] || { echo "no $app; build the tockwise target first"; exit 1; }
[ -x "$presser" ] || { echo "no $presser; install libxtst-dev and rebuild"; exit 1; }
for tool in Xvfb xdotool sqlite3; do
  command -v "$tool" >/dev/null || { echo "$tool is missing"; exit 1; }
done

tmp=$(mktemp -d /tmp/tw-press-timing.XXXXXX)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  for p in "${pids[@]}"; do wait "$p" 2>/dev/null || true; done
  rm -rf "$tmp"
}
trap cleanup EXIT
exec {fd}<> <(:)
Xvfb -displayfd "$fd" -screen 0 1280x1024x24 -nolisten tcp >"$tmp/xvfb.log" 2>&1 &
pids+=($!)
read -r -t 10 -u "$fd" display || { echo "Xvfb did not start"; cat "$tmp/xvfb.log"; exit 1; }
export DISPLAY=":$display" SDL_AUDIODRIVER=dummy
export XDG_DATA_HOME=$tmp/data XDG_CACHE_HOME=$tmp/cache HOME=$tmp/home
unset TOCKWISE_PREFS
mkdir -p "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$HOME"

# Offline: no advert comes to pause the clocks halfway.
"$app" --stats --offline --control 3600 --games "$tmp/games.db" >"$tmp/app.out" 2>"$tmp/app.err" &
pid=$!
pids+=("$pid")
win=""
for _ in $(seq 400); do
  win=$(xdotool search --name '^Tockwise$' 2>/dev/null | head -1 || true)
  [ -n "$win" ] && break
  kill -0 "$pid" 2>/dev/null || { echo "the app ended early"; cat "$tmp/app.err"; exit 1; }
  sleep 0.05
done
[ -n "$win" ] || { echo "no window appeared"; cat "$tmp/app.err"; exit 1; }
sleep 0.5  # the first frames drawn

"$presser" "$win" "$moves" "$seed" >"$tmp/presses.txt"
sleep 0.3
kill -TERM "$pid"
wait "$pid" || { echo "the app ended with status $?"; cat "$tmp/app.err"; exit 1; }
pids=("${pids[@]:0:1}")
# SDL drew through X11, not the offscreen driver: the presses went through the window.
grep -q 'video-driver=x11 ' "$tmp/app.err" || { echo "not drawn through X11:"; cat "$tmp/app.err"; exit 1; }

sqlite3 -separator ' ' "$tmp/games.db" \
  "SELECT ply, side, used_ms, clock_ms FROM presses WHERE game = (SELECT max(id) FROM games) ORDER BY ply" >"$tmp/recorded.txt"
if [ -n "${KEEP:-}" ]; then cp "$tmp/presses.txt" "$tmp/recorded.txt" "$tmp/app.err" "$KEEP"/; fi
got=$(wc -l <"$tmp/recorded.txt")
[ "$got" -eq "$moves" ] || { echo "recorded $got presses, expected $moves"; cat "$tmp/app.err"; exit 1; }

# Per move: the injector's interval (after-XSync stamps) against used_ms.
awk 'FNR == NR { t[$1] = $4; next }
     { want = (t[$1] - t[$1 - 1]) / 1e6; printf "%.6f %.6f\n", $3 - want, want
       inj[$2] += want; clock[$2] = $4 }
     END { for (s = 1; s <= 2; s++) printf "clock %d %.6f\n", s, clock[s] - (3600000 - inj[s]) > "/dev/stderr" }' \
  <(sed -n 's/^press //p' "$tmp/presses.txt") "$tmp/recorded.txt" >"$tmp/errors.txt" 2>"$tmp/clocks.txt"
# How exactly the injector knows its press: before the send to after XSync.
spread=$(awk '/^press/ { d = ($5 - $4) / 1e6; if (d > m) m = d } END { printf "%.3f", m }' "$tmp/presses.txt")
awk '{ e = $1 < 0 ? -$1 : $1; print e, $1, $2 }' "$tmp/errors.txt" | sort -g | awk -v seed="$seed" -v spread="$spread" '
  { err[NR] = $1; mean += $1; sum += $2; total += $3 }
  END {
    n = NR; p99 = err[int(0.99 * n + 0.999999)]
    printf "seed %s, %d moves, %.1f s of play\n", seed, n, total / 1000
    printf "charge error per move: max %.3f ms, p99 %.3f ms, mean %.3f ms\n", err[n], p99, mean / n
    printf "drift of the total (sum of used_ms, each floored to the ms, - injected): %+.3f ms\n", sum
    printf "injector stamp spread (send to XSync return): max %s ms\n", spread
  }'
# The clocks themselves, kept in µs: each side's last clock_ms (floored)
# against 3600 s less what the injector says it used.
awk '{ printf "clock drift, %s: %+.3f ms\n", $2 == 1 ? "White" : "Black", $3 }' "$tmp/clocks.txt"
