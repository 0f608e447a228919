#!/usr/bin/env bash
# Tab and Shift+Tab move the keyboard focus over the controls a tap could
# reach, Enter activates the focused one: on the ready panel Tab, Tab,
# Shift+Tab comes back to Start, and Enter starts the clock.
source "$(dirname "$0")/common.bash"
cat >"$TW_TMP/focus.tws" <<'TWS'
pref set int gameMode 1
pref set int sameMin 5
load GamePlaySameTime
wait 0.3
dump
wait 3
expect field samemanager.start true
expect field samemanager.white true
dump
TWS
# Offline: no advert comes to pause the game halfway.
tw_start --offline --script "$TW_TMP/focus.tws"
for _ in $(seq 200); do [ "$(grep -c '^{' "$TW_TMP/app.out" || true)" -ge 1 ] && break; sleep 0.03; done
key() { xdotool key --window "$TW_WIN" "$1"; sleep 0.2; }
key Tab; key Tab; key shift+Tab; key Return
for _ in $(seq 200); do [ "$(grep -c '^{' "$TW_TMP/app.out" || true)" -ge 2 ] && break; sleep 0.05; done
rc=0
tw_stop || rc=$?
grep -v '^[{ }"]' "$TW_TMP/app.out" | grep -v '^\s' || true
tw_expect "the script's expectations pass" test "$rc" -eq 0
tw_done
