#!/usr/bin/env bash
# A share in the real window under Xvfb: the picture it writes is 24-bit RGB
# at the window's pixel size and shows the frame with the share panel (the
# amber card over the dimmed menu, and the very pixels the window shows). The share route is a stub xdg-email that
# records its arguments, so the picture's path comes from what it was given.
# Usage: tests/window/share_png.sh BUILD_DIR
set -euo pipefail
build=$(cd "${1:?usage: share_png.sh BUILD_DIR}" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/tw-share-png.XXXXXX")
xvfb=""
app=""
cleanup() {
  [ -n "$app" ] && kill "$app" 2>/dev/null || true
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "share_png: $*" >&2; exit 1; }

# Xvfb picks a free display and tells us which.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
[ -s "$work/display" ] || fail "Xvfb did not start"
export DISPLAY=":$(cat "$work/display")"

mkdir -p "$work/bin" "$work/cache" "$work/data"
cat >"$work/bin/xdg-email" <<STUB
#!/bin/sh
printf '%s\0' "\$@" > "$work/xdg-email.args"
STUB
chmod +x "$work/bin/xdg-email"
cat >"$work/share.tws" <<'SCRIPT'
load MainMenu
wait 0.5
tap socialShare.shareClick
wait 1
SCRIPT

width=480 height=800
PATH="$work/bin:$PATH" SDL_AUDIODRIVER=dummy XDG_CACHE_HOME="$work/cache" XDG_DATA_HOME="$work/data" \
  "$build/bin/tockwise" --prefs "$work/prefs.db" --size "${width}x${height}" --script "$work/share.tws" \
  --screenshot-on-exit "$work/last-frame.png" \
  >"$work/app.log" 2>&1 &
app=$!
window=""
for _ in $(seq 100); do
  window=$(xdotool search --name Tockwise 2>/dev/null | head -1) && [ -n "$window" ] && break
  sleep 0.05
done
[ -n "$window" ] || fail "no window appeared"
geometry=$(xdotool getwindowgeometry "$window" | sed -n 's/ *Geometry: //p')
status=0
wait "$app" || status=$?
app=""
[ "$status" -eq 0 ] || { cat "$work/app.log" >&2; fail "the app's script failed ($status)"; }
[ "$geometry" = "${width}x${height}" ] || fail "window is $geometry, not ${width}x${height}"

[ -s "$work/xdg-email.args" ] || fail "the share route was not started"
mapfile -d '' args <"$work/xdg-email.args"
[ "${#args[@]}" -eq 6 ] && [ "${args[0]}" = --subject ] && [ "${args[1]}" = Vantorel ] &&
  [ "${args[2]}" = --body ] && [ "${args[4]}" = --attach ] || fail "unexpected share arguments: ${args[*]}"
picture=${args[5]}
[ "$(basename "$picture")" = "shared img.png" ] || fail "picture is $picture"
[ -f "$picture" ] || fail "no picture at $picture"

# IHDR: bit depth 8, colour type 2 (truecolour RGB, no alpha).
read -r depth colour < <(od -An -tu1 -j24 -N2 "$picture")
[ "$depth" -eq 8 ] && [ "$colour" -eq 2 ] || fail "PNG bit depth $depth, colour type $colour"
size=$(identify -format '%wx%h' "$picture")
[ "$size" = "$geometry" ] || fail "picture is $size, window $geometry"

pixel() { convert "$picture" -format "%[fx:int(255*u.r+0.5)] %[fx:int(255*u.g+0.5)] %[fx:int(255*u.b+0.5)]\n" \
            -crop "1x1+$1+$2" info:; }
near() { local d=$(( $1 - $2 )); [ ${d#-} -le 3 ]; }
read -r r g b < <(pixel $((width / 2)) $((height * 66 / 100)))
near "$r" 232 && near "$g" 168 && near "$b" 56 || fail "card pixel is $r,$g,$b, not amber"
# Nothing moves while the panel is shown, so the picture is the window's last frame, pixel for pixel.
differing=$(compare -metric AE "$picture" "$work/last-frame.png" null: 2>&1 || true)
[ "$differing" = 0 ] || fail "$differing pixels differ from the window's last frame"
echo "share_png: ok ($size RGB, the amber card on it, equal to the window's frame)"
