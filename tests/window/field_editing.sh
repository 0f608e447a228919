#!/usr/bin/env bash
# A name field edited with real keys and clicks, as desktop fields edit: the
# arrows, Home and End move the caret, Delete and Backspace take a code point
# at it, Shift with the arrows selects and typing replaces the selection,
# Ctrl+A selects all, and a click at the text's start puts the caret there.
# The field's own rule (names upper-cased) still applies to what comes.
source "$(dirname "$0")/common.bash"
cat >"$TW_TMP/edit.tws" <<'TWS'
network on
pref set int gameMode 1
load MainMenu
wait 0.5
dump
wait 3.5
expect text manager_mainMenu.editText1 "0ZED"
TWS
tw_start --script "$TW_TMP/edit.tws"
for _ in $(seq 200); do [ "$(grep -c '^{' "$TW_TMP/app.out" || true)" -ge 1 ] && break; sleep 0.03; done
key() { xdotool key --window "$TW_WIN" "$@"; sleep 0.15; }
type_() { xdotool type --window "$TW_WIN" "$1"; sleep 0.15; }
tw_click 0.65 0.145; sleep 0.2
type_ abc
key Left Left; type_ x          # AXBC
key Home; type_ 1               # 1AXBC
key End BackSpace               # 1AXB
key Left Delete                 # 1AX
key shift+Left shift+Left; type_ q   # 1Q
key ctrl+a; type_ zed           # ZED
tw_click 0.375 0.145; sleep 0.2; type_ 0   # 0ZED
[ -n "${TW_DEBUG_SHOT:-}" ] && { tw_shot; cp "$TW_TMP/shot.png" "$TW_DEBUG_SHOT"; }
for _ in $(seq 300); do grep -q 'passed' "$TW_TMP/app.out" && break; sleep 0.05; done
rc=0
tw_stop || rc=$?
grep -v '^[{ }"]' "$TW_TMP/app.out" | grep -v '^\s' || true
tw_expect "the field reads 0ZED after the edits" test "$rc" -eq 0
tw_done
