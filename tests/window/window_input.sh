#!/usr/bin/env bash
# Real pointer and keyboard input through X into the window's check screen:
# a release button acts on release inside it only, a press button on press-down, a
# disabled button never, typing and Backspace edit the focused field, Escape
# is held; the turned half is hit where it is drawn. The status squares are
# read from the X server's pixels. The loop must sleep between inputs.
source "$(dirname "$0")/common.bash"
GREEN=72,164,96 GREY=58,64,76
square() { awk -v k="$1" 'BEGIN{printf "%.3f", 0.05 + k * 0.19 + 0.07}'; }

tw_start --test-screen
sleep 0.3
tw_shot
tw_expect_pixel "nothing tapped at start" "$(square 0)" 0.82 $GREY
tw_expect_pixel "the disabled button untouched" "$(square 4)" 0.82 $GREEN

# Tap, in the turned top half: drawn at the top left, laid out bottom right.
# Pressed, dragged off and released there: no tap (the square wants exactly one).
tw_move 0.25 0.07; xdotool mousedown 1; sleep 0.1; tw_move 0.5 0.3; sleep 0.1; xdotool mouseup 1
tw_move 0.25 0.07; xdotool mousedown 1; sleep 0.2; tw_shot
tw_expect_pixel "a release button does not act on press-down" "$(square 0)" 0.82 $GREY
xdotool mouseup 1; sleep 0.2; tw_shot
tw_expect_pixel "a release button acts on release" "$(square 0)" 0.82 $GREEN

tw_move 0.25 0.63; xdotool mousedown 1; sleep 0.2; tw_shot
tw_expect_pixel "a press button acts on press-down" "$(square 1)" 0.82 $GREEN
xdotool mouseup 1

tw_click 0.75 0.665; sleep 0.2
tw_click 0.5 0.735; sleep 0.1
xdotool type --delay 20 "Anna"; xdotool key BackSpace; xdotool type "e"
sleep 0.2
xdotool key Escape
sleep 0.2; tw_shot
tw_expect_pixel "a disabled button ignores clicks" "$(square 4)" 0.82 $GREEN
tw_expect_pixel "typed Anna, Backspace, e: the field reads Anne" "$(square 2)" 0.82 $GREEN
tw_expect_pixel "Escape is held for a frame" "$(square 3)" 0.82 $GREEN

cp "$TW_TMP/shot.png" "${TW_KEEP_SHOT:-/dev/null}" 2>/dev/null || true
tw_stop
frames=$(tw_stat frames); echo "frames: $frames, draws: $(tw_stat draws)"
# A few seconds with a dozen inputs: a loop drawing at 60 Hz would run ~200 frames.
tw_expect "the loop sleeps between inputs ($frames frames)" test "$frames" -lt 60
tw_done
