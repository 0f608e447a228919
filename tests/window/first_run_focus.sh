#!/usr/bin/env bash
# The first-run prompt's name field has the keyboard as the prompt opens:
# typing before any click reaches it (it used to be lost until a click).
source "$(dirname "$0")/common.bash"
cat >"$TW_TMP/prompt.tws" <<'TWS'
launch
wait 6.5
dump
wait 2.5
expect text PreloadScript.editText "ANN"
TWS
tw_start --script "$TW_TMP/prompt.tws"
for _ in $(seq 400); do [ "$(grep -c '^{' "$TW_TMP/app.out" || true)" -ge 1 ] && break; sleep 0.03; done
xdotool type --window "$TW_WIN" ann
for _ in $(seq 200); do grep -q 'passed' "$TW_TMP/app.out" && break; sleep 0.05; done
rc=0
tw_stop || rc=$?
grep -v '^[{ }"]' "$TW_TMP/app.out" | grep -v '^\s' || true
tw_expect "typing before a click reaches the prompt's field" test "$rc" -eq 0
tw_done
