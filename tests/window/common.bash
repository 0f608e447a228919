# Sourced by the window tests: a private Xvfb, a temporary home for the app's
# data and cache, and helpers to wait for the window and read its pixels.
# Everything started here is stopped on exit.
set -euo pipefail
: "${TOCKWISE:?TOCKWISE must name the tockwise binary}"
for tool in Xvfb xdotool import convert; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is missing"; exit 77; }
done

TW_TMP=$(mktemp -d "${TMPDIR:-/tmp}/tw-window.XXXXXX")
TW_PIDS=()
tw_cleanup() {
  local pid
  for pid in "${TW_PIDS[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${TW_PIDS[@]}"; do wait "$pid" 2>/dev/null || true; done
  rm -rf "$TW_TMP"
}
trap tw_cleanup EXIT

# Xvfb picks a free display and writes its number to the fd we give it.
exec {tw_fd}<> <(:)
# -noreset: the server would start over when its last client leaves, and an
# app started in that moment finds no display.
Xvfb -displayfd "$tw_fd" -screen 0 "${TW_SCREEN:-1280x1024}x24" -nolisten tcp -noreset >"$TW_TMP/xvfb.log" 2>&1 &
TW_PIDS+=($!)
read -r -t 10 -u "$tw_fd" tw_display || { echo "Xvfb did not start"; cat "$TW_TMP/xvfb.log"; exit 1; }
export DISPLAY=":$tw_display"
export SDL_AUDIODRIVER=dummy
export XDG_DATA_HOME="$TW_TMP/data" XDG_CACHE_HOME="$TW_TMP/cache" HOME="$TW_TMP/home"
unset TOCKWISE_PREFS
mkdir -p "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$HOME"

# tw_start_wm: runs openbox on the display (skips the test without it) and
# waits until it manages windows; sets TW_WM.
tw_start_wm() {
  command -v openbox >/dev/null || { echo "skipped: openbox is missing"; exit 77; }
  openbox >"$TW_TMP/openbox.log" 2>&1 &
  TW_WM=$!
  TW_PIDS+=("$TW_WM")
  for _ in $(seq 200); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
    sleep 0.05
  done
  echo "openbox did not start"; cat "$TW_TMP/openbox.log"; exit 1
}
tw_stop_wm() { kill "$TW_WM" 2>/dev/null || true; wait "$TW_WM" 2>/dev/null || true; }

# tw_frame: "LEFT TOP RIGHT BOTTOM" of the app's window with what the window
# manager draws around it (the window alone without one), from the X server.
tw_frame() {
  local ax ay w h l=0 r=0 t=0 b=0 ext
  ax=$(xwininfo -id "$TW_WIN" | sed -n 's/.*Absolute upper-left X: *//p')
  ay=$(xwininfo -id "$TW_WIN" | sed -n 's/.*Absolute upper-left Y: *//p')
  w=$(xwininfo -id "$TW_WIN" | sed -n 's/.*Width: *//p')
  h=$(xwininfo -id "$TW_WIN" | sed -n 's/.*Height: *//p')
  ext=$(xprop -id "$TW_WIN" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.*= *//p' | tr -d ',')
  [ -n "$ext" ] && read -r l r t b <<<"$ext"
  echo "$((ax - l)) $((ay - t)) $((ax + w + r)) $((ay + h + b))"
}

# tw_start ARGS...: starts the app (stats on), waits for its window; sets TW_APP, TW_WIN.
tw_start() {
  "$TOCKWISE" --stats "$@" >"$TW_TMP/app.out" 2>"$TW_TMP/app.err" &
  TW_APP=$!
  TW_PIDS+=("$TW_APP")
  TW_WIN=""
  # Generous: a sanitizer build on a loaded two-core machine starts slowly.
  for _ in $(seq 400); do
    TW_WIN=$(xdotool search --name '^Tockwise$' 2>/dev/null | head -1 || true)
    [ -n "$TW_WIN" ] && break
    kill -0 "$TW_APP" 2>/dev/null || { echo "the app ended early"; cat "$TW_TMP/app.err"; exit 1; }
    sleep 0.05
  done
  [ -n "$TW_WIN" ] || { echo "no window appeared"; cat "$TW_TMP/app.err"; exit 1; }
  eval "$(xdotool getwindowgeometry --shell "$TW_WIN")"
  TW_X=$X TW_Y=$Y TW_W=$WIDTH TW_H=$HEIGHT
  xdotool windowfocus --sync "$TW_WIN" 2>/dev/null || true
}

# tw_stop: asks the app to end (SIGTERM reaches SDL as a quit request, as a
# window close does) and waits for it; checks that SDL drew through X11 and
# did not fall back to the offscreen driver.
tw_stop() {
  kill -TERM "$TW_APP"
  local rc=0
  wait "$TW_APP" || rc=$?
  grep -q 'video-driver=x11 ' "$TW_TMP/app.err" || { echo "not drawn through X11:"; cat "$TW_TMP/app.err"; exit 1; }
  return $rc
}

# tw_stat NAME: a figure from the app's --stats line.
tw_stat() { sed -n "s/.*[ ]$1=\([^ ]*\).*/\1/p" "$TW_TMP/app.err" | tail -1; }

# tw_click FX FY: a real click at a fraction of the window.
tw_at() { echo "$(awk -v f="$1" -v s="$TW_W" 'BEGIN{printf "%d", f*s}') $(awk -v f="$2" -v s="$TW_H" 'BEGIN{printf "%d", f*s}')"; }
tw_move() { xdotool mousemove --window "$TW_WIN" $(tw_at "$1" "$2"); }
tw_click() { tw_move "$1" "$2"; xdotool click 1; }

# tw_shot: the X server's picture of the window (not the app's own capture).
tw_shot() { import -window root -crop "${TW_W}x${TW_H}+${TW_X}+${TW_Y}" +repage "$TW_TMP/shot.png"; }

# tw_pixel FX FY: "R,G,B" of the last shot at a fraction of the window.
tw_pixel() {
  local xy; xy=$(tw_at "$1" "$2")
  convert "$TW_TMP/shot.png" -format "%[fx:int(255*p{${xy% *},${xy#* }}.r)],%[fx:int(255*p{${xy% *},${xy#* }}.g)],%[fx:int(255*p{${xy% *},${xy#* }}.b)]" info:
}

TW_FAILS=0
# tw_expect_pixel WHAT FX FY R,G,B
tw_expect_pixel() {
  local got; got=$(tw_pixel "$2" "$3")
  if [ "$got" != "$4" ]; then echo "FAIL: $1: pixel at $2,$3 is $got, expected $4"; TW_FAILS=$((TW_FAILS + 1)); fi
}
tw_expect() {  # WHAT CONDITION...
  local what=$1; shift
  if ! "$@"; then echo "FAIL: $what"; TW_FAILS=$((TW_FAILS + 1)); fi
}
tw_done() { [ "$TW_FAILS" -eq 0 ] && echo "ok" || { echo "$TW_FAILS failed"; exit 1; }; }
