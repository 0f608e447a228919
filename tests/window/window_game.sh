#!/usr/bin/env bash
# The real game screen in the window: the script starts a same-time game
# (its taps are pointer events through hit testing), then a real X click on
# White's half passes the turn to Black. The script's expectations check the
# controller; the X server's pixels show whose half is lit.
source "$(dirname "$0")/common.bash"
cat >"$TW_TMP/game.tws" <<'TWS'
pref set int gameMode 1
pref set int sameHr 0
pref set int sameMin 30
pref set int sameSec 0
pref set string WhitePlayerName "Anna"
pref set string BlackPlayerName "Boris"
load GamePlaySameTime
wait 0.5
tap samemanager.OnStartClick
wait 0.6
expect field samemanager.start true
expect field samemanager.white true
dump
wait 1.2
expect field samemanager.black true
expect field samemanager.white false
expect text samemanager.moves1 "Moves Made : 1"
dump
wait 0.4
TWS
tw_start --script "$TW_TMP/game.tws"
dumps() { grep -c '^{' "$TW_TMP/app.out" || true; }
for _ in $(seq 100); do [ "$(dumps)" -ge 1 ] && break; sleep 0.03; done
# Palette colours (src/screens/look.h): the side whose clock runs is in the
# running colour; the waiting side keeps its own face, not faded.
WHITE_SIDE=236,232,222 BLACK_SIDE=44,46,52 RUNNING=232,168,56
tw_shot; cp "$TW_TMP/shot.png" "$TW_TMP/white.png"
tw_expect_pixel "White's half is in the running colour on White's turn" 0.1 0.62 $RUNNING
tw_expect_pixel "Black's half keeps its face on White's turn" 0.1 0.2 $BLACK_SIDE
tw_click 0.5 0.8
for _ in $(seq 100); do [ "$(dumps)" -ge 2 ] && break; sleep 0.03; done
tw_shot; cp "$TW_TMP/shot.png" "$TW_TMP/black.png"
tw_expect_pixel "Black's half is in the running colour on Black's turn" 0.1 0.2 $RUNNING
tw_expect_pixel "White's half keeps its face on Black's turn" 0.1 0.62 $WHITE_SIDE
rc=0
tw_stop || rc=$?
grep -v '^[{ }"]' "$TW_TMP/app.out" | grep -v '^\s' || true
tw_expect "the script's expectations pass" test "$rc" -eq 0
frames=$(tw_stat frames)
echo "frames: $frames"
# Load, Start's 0.3 s, the tap and 1 Hz clock frames; a 60 Hz loop would run ~200.
tw_expect "the loop sleeps while the clock runs ($frames frames)" test "$frames" -lt 80
tw_done
