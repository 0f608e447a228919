#!/usr/bin/env bash
# The house advert that opens during a running game pauses it: held open for
# 20 s, the running clock reads, once it is closed, what it read when the
# advert opened, less the 0.1 s the script runs after the close.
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
wait 0.6
expect field samemanager.white true
# The advert opens 3 s after the screen opened.
wait 2.4
dump
wait 20
dump
wait 0.3
tap HouseAdOverlay.OnCloseClick
wait 0.1
expect field samemanager.white true
dump
TWS
tw_start --script "$TW_TMP/game.tws"
for _ in $(seq 1200); do [ "$(grep -c '^{' "$TW_TMP/app.out" || true)" -ge 3 ] && break; sleep 0.05; done
rc=0
tw_stop || rc=$?
grep -v '^[{ }"]' "$TW_TMP/app.out" | grep -v '^\s' || true
tw_expect "the script's expectations pass" test "$rc" -eq 0
read -r opened held closed < <(python3 - "$TW_TMP/app.out" <<'PY'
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
print(*times[:3])
PY
)
echo "White's clock: advert open $opened, 20 s later $held, after the close $closed"
tw_expect "the clock stands still under the advert" python3 -c "import sys; sys.exit(abs($held - $opened) > 1e-6)"
tw_expect "the 0.1 s after the close runs, at most a frame more" python3 -c "import sys; sys.exit(not (0.08 <= $opened - $closed <= 0.1 + 1/30))"
tw_expect "the game was at about 40 s when the advert opened" python3 -c "import sys; sys.exit(not (30 < $opened < 44))"
tw_done
