#!/usr/bin/env bash
# A share in the real window: the picture it writes is 24-bit RGB at the
# window's pixel size, carries the share panel's amber card, and equals the
# X server's own picture of the window pixel for pixel. The share route is a
# stub xdg-email that records its arguments; the picture's path is the one
# it was given.
source "$(dirname "$0")/common.bash"

mkdir -p "$TW_TMP/bin"
cat >"$TW_TMP/bin/xdg-email" <<STUB
#!/bin/sh
printf '%s\0' "\$@" > "$TW_TMP/xdg-email.args"
STUB
chmod +x "$TW_TMP/bin/xdg-email"
export PATH="$TW_TMP/bin:$PATH"
cat >"$TW_TMP/share.tws" <<'SCRIPT'
load MainMenu
wait 0.5
tap socialShare.shareClick
wait 30
SCRIPT

tw_start --prefs "$TW_TMP/prefs.db" --size 480x800 --script "$TW_TMP/share.tws"
for _ in $(seq 100); do [ -s "$TW_TMP/xdg-email.args" ] && break; sleep 0.05; done
[ -s "$TW_TMP/xdg-email.args" ] || { echo "FAIL: the share route was not started"; exit 1; }
sleep 0.3
tw_shot

mapfile -d '' args <"$TW_TMP/xdg-email.args"
tw_expect "xdg-email gets --subject Vantorel --body TEXT --attach FILE" \
  test "${#args[@]} ${args[0]} ${args[1]} ${args[2]} ${args[4]}" = "6 --subject Vantorel --body --attach"
picture=${args[5]}
tw_expect "the picture is \"shared img.png\" in the cache: $picture" \
  test "$picture" = "$XDG_CACHE_HOME/tockwise/shared img.png" -a -f "$picture"

# IHDR: bit depth 8, colour type 2 (truecolour RGB, no alpha).
tw_expect "8-bit RGB PNG" test "$(od -An -tu1 -j24 -N2 "$picture" | tr -s ' ')" = " 8 2"
tw_expect "picture at the window's size ${TW_W}x${TW_H}" test "$(identify -format '%wx%h' "$picture")" = "${TW_W}x${TW_H}"
tw_expect_pixel "the share card" 0.5 0.66 232,168,56
differing=$(compare -metric AE "$picture" "$TW_TMP/shot.png" null: 2>&1 || true)
tw_expect "the picture is the window's frame ($differing pixels differ)" test "$differing" = 0

tw_stop || true
tw_done
