#!/usr/bin/env bash
# Escape closes the house advert as Back does on a phone: a real Escape key
# while the advert pauses a running game takes the advert away and the clock
# runs again; the quit question does not open (the key was the advert's).
source "$(dirname "$0")/common.bash"
cat >"$TW_TMP/game.tws" <<'TWS'
network on
pref set int gameMode 1
pref set int sameHr 0
pref set int sameMin 0
pref set int sameSec 45
load GamePlaySameTime
wait 0.3
tap samemanager.OnStartClick
# The advert opens 3 s after the screen opened; its first half second takes no input.
wait 3.6
expect active HouseAdOverlay.closeButton true
dump
wait 2
dump
wait 1
dump
expect active samemanager.confirmationScreen false
expect field samemanager.white true
TWS
tw_start --script "$TW_TMP/game.tws"
for _ in $(seq 400); do [ "$(grep -c '^{' "$TW_TMP/app.out" || true)" -ge 1 ] && break; sleep 0.02; done
xdotool key --window "$TW_WIN" Escape
for _ in $(seq 400); do [ "$(grep -c '^{' "$TW_TMP/app.out" || true)" -ge 3 ] && break; sleep 0.05; done
rc=0
tw_stop || rc=$?
grep -v '^[{ }"]' "$TW_TMP/app.out" | grep -v '^\s' || true
tw_expect "the script's expectations pass" test "$rc" -eq 0
read -r before after < <(python3 - "$TW_TMP/app.out" <<'PY'
import json, sys
times = []
for line in open(sys.argv[1]):
    if not line.startswith('{'):
        continue
    found = []
    def walk(o):
        if isinstance(o, dict):
            for k, v in o.items():
                if k == 'time1' and isinstance(v, (int, float)):
                    found.append(v)
                walk(v)
        elif isinstance(o, list):
            for v in o:
                walk(v)
    walk(json.loads(line))
    times.append(found[0] if found else -1)
print(*times[1:3])
PY
)
echo "White's clock after Escape: $before, a second later $after"
tw_expect "the clock runs once Escape has closed the advert" python3 -c "import sys; sys.exit(not (0.9 <= $before - $after <= 1.1))"
tw_done
