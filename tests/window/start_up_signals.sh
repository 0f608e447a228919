#!/usr/bin/env bash
# SIGTERM ends the app at any point of its start-up, here with a font folder
# (TOCKWISE_FONT_DIR) whose font names are FIFOs: those are not opened as
# fonts (opening one waits for a writer, and SDL's handler only queues the
# signal as a quit), the fonts come from the next place, the window shows.
source "$(dirname "$0")/common.bash"
export XDG_CONFIG_HOME="$TW_TMP/config"
fonts="$TW_TMP/fifo-fonts"
mkdir -p "$fonts"
mkfifo "$fonts/DejaVuSans.ttf" "$fonts/DejaVuSans-Bold.ttf"
export TOCKWISE_FONT_DIR="$fonts"

# ends_within SECONDS PID: true when PID ended by then; else kills it.
ends_within() {
  local _
  for _ in $(seq $(($1 * 20))); do kill -0 "$2" 2>/dev/null || return 0; sleep 0.05; done
  kill -KILL "$2" 2>/dev/null || true
  return 1
}

# The window comes up with the fonts of the next place and quits on SIGTERM.
"$TOCKWISE" --offline --stats >"$TW_TMP/app.out" 2>"$TW_TMP/app.err" &
TW_APP=$!
TW_PIDS+=("$TW_APP")
win=""
for _ in $(seq 200); do
  win=$(xdotool search --name '^Tockwise$' 2>/dev/null | head -1 || true)
  [ -n "$win" ] && break
  sleep 0.05
done
tw_expect "a window appears with FIFOs in the font folder" test -n "$win"
kill -TERM "$TW_APP"
if ends_within 10 "$TW_APP"; then
  rc=0
  wait "$TW_APP" || rc=$?
  tw_expect "SIGTERM ends it cleanly (exit $rc)" test "$rc" -eq 0
  tw_expect "the fonts came from the next place" test -z "$(grep 'fonts:' "$TW_TMP/app.err" || true)"
else
  tw_expect "SIGTERM ends the shown app" false
fi

# SIGTERM at points through the start-up: before and after SDL takes the
# signal, while the stores and fonts open, as the first frame is drawn.
for delay in 0 0.01 0.03 0.06 0.1 0.15 0.25 0.4 0.7; do
  "$TOCKWISE" --offline >/dev/null 2>"$TW_TMP/term.err" &
  pid=$!
  TW_PIDS+=("$pid")
  sleep "$delay"
  kill -TERM "$pid" 2>/dev/null || true
  if ends_within 10 "$pid"; then
    rc=0
    wait "$pid" || rc=$?
    # 143: the default action, before SDL has taken the signal over.
    tw_expect "SIGTERM after ${delay} s: a clean end (exit $rc)" test "$rc" -eq 0 -o "$rc" -eq 143
  else
    tw_expect "SIGTERM after ${delay} s ends the app" false
  fi
done
tw_done
