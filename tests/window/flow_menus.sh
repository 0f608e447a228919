#!/usr/bin/env bash
# The launch-to-game flow in the real window under Xvfb, driven with xdotool:
# splash, first-run prompt (left up well past the splash), menu, names, Ready,
# game, back to the menu, quit through the back key, and a second launch that
# skips the prompt and writes the default budgets again. Checks the durable
# store with sqlite3 and that each quit really ends the app.
#
#   tests/window/flow_menus.sh [TOCKWISE_BINARY]
# TW_SCREENSHOT_DIR=DIR keeps splash-*.png, prompt-*.png and menu-*.png there.
set -euo pipefail

app=${1:-${TOCKWISE:-build/default/bin/tockwise}}  # the window tests pass TOCKWISE
[ -x "$app" ] || { echo "flow_menus: no app at $app" >&2; exit 2; }
for tool in Xvfb xdotool sqlite3 import; do
    command -v "$tool" >/dev/null || { echo "flow_menus: $tool is missing, skipped" >&2; exit 77; }
done

work=$(mktemp -d)
xvfb_pid=""
app_pid=""
cleanup() {
    [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

fail() { echo "flow_menus: $*" >&2; exit 1; }

# A display of its own, so parallel window tests never share one.
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
[ -s "$work/display" ] || fail "Xvfb did not start"
export DISPLAY=":$(head -1 "$work/display")"
export SDL_AUDIODRIVER=dummy XDG_DATA_HOME="$work/data" XDG_CACHE_HOME="$work/cache"
mkdir -p "$XDG_DATA_HOME" "$XDG_CACHE_HOME"
prefs="$work/prefs.db"

pref() { sqlite3 "$prefs" "SELECT value FROM preferences WHERE key='$1'" 2>/dev/null || true; }
expect_pref() {
    local got
    got=$(pref "$1")
    [ "$got" = "$2" ] || fail "$3: $1 is '$got', expected '$2'"
}

win=""
start_app() {
    "$app" --prefs "$prefs" >>"$work/app.log" 2>&1 &
    app_pid=$!
    win=""
    # Generous: a sanitizer build on a loaded two-core machine starts slowly.
    for _ in $(seq 400); do
        win=$(xdotool search --name Tockwise 2>/dev/null | head -1 || true)
        [ -n "$win" ] && break
        kill -0 "$app_pid" 2>/dev/null || { cat "$work/app.log"; fail "the app ended before its window appeared"; }
        sleep 0.05
    done
    [ -n "$win" ] || { cat "$work/app.log"; fail "no window"; }
    started=$(date +%s.%N)
}
# Sleeps until SECONDS after FROM (a date +%s.%N reading).
sleep_until() { sleep "$(awk -v t="$1" -v from="$2" -v now="$(date +%s.%N)" 'BEGIN { d = t - (now - from); print (d > 0 ? d : 0) }')"; }
at() { sleep_until "$1" "$started"; }
click() { xdotool mousemove --window "$win" "$1" "$2" click 1; }
shot() {
    [ -n "${TW_SCREENSHOT_DIR:-}" ] || return 0
    local geo
    geo=$(xdotool getwindowgeometry --shell "$win")
    eval "$geo"
    import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$TW_SCREENSHOT_DIR/$1.png"
}
# Back key on the menu, then Yes of the quit confirmation: the app must end.
quit_from_menu() {
    xdotool windowfocus --sync "$win" key Escape
    sleep 0.5
    click 175 510
    for _ in $(seq 60); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.05; done
    kill -0 "$app_pid" 2>/dev/null && fail "$1: the quit confirmation did not end the app"
    wait "$app_pid" || true
    app_pid=""
}

# --- First launch ------------------------------------------------------------
start_app
at 1.5;  shot splash-1-brought
at 2.4;  shot splash-2-company
at 3.3;  shot splash-3-logo
at 5.2;  shot splash-4-develop
[ -z "$(pref sameMin)" ] || fail "defaults written before the splash ended"
at 7.5
expect_pref sameMin 30 "after the splash"
expect_pref eachMin 1 "after the splash"
expect_pref gameMode 1 "after the splash"
expect_pref LevelCount 1 "first run"
shot prompt-1-empty

# The prompt stays up as long as the user likes: no menu behind it.
at 12
[ -z "$(pref sameHrTemp)" ] || fail "the menu opened while the prompt was up"
[ -z "$(pref IsFirstTime)" ] || fail "the first run was marked done without Next"

click 270 461
sleep 0.3
xdotool type --delay 60 "kasia"
sleep 0.4
shot prompt-2-typed
click 270 570
sleep 1.2
expect_pref PlayerName KASIA "Next"
expect_pref IsFirstTime 1 "Next"
[ -n "$(pref sameHrTemp)" ] || fail "the menu did not open after Next"
menu_opened=$(date +%s.%N)
shot menu-1-open

click 351 139; sleep 0.2; xdotool type --delay 50 "magnus"
click 351 216; sleep 0.2; xdotool type --delay 50 "hikaru"
sleep 0.4
shot menu-2-names
# The menu asks for an advert 5 s after it opened; close it when one shows.
sleep_until 6 "$menu_opened"
shot menu-3-advert
click 484 56
sleep 0.6

click 270 804
sleep 1.2
expect_pref WhitePlayerName MAGNUS "Ready"
expect_pref BlackPlayerName HIKARU "Ready"
shot menu-4-game

# Quit to the menu from the ready panel: home, then Yes.
click 340 730
sleep 0.8
click 161 539
sleep 1.2
expect_pref confirmation 2 "quit to menu"
expect_pref gameMode 1 "quit to menu"
shot menu-5-back
quit_from_menu "first run"

# --- Second launch: prompt skipped, defaults written again, names kept --------
sqlite3 "$prefs" "UPDATE preferences SET value=7 WHERE key='sameMin'"
start_app
at 5.5
expect_pref sameMin 7 "before the splash ended"
at 7.5
expect_pref sameMin 30 "second launch"
expect_pref WhitePlayerName MAGNUS "second launch"
expect_pref PlayerName KASIA "second launch"
shot menu-6-relaunch
quit_from_menu "second launch"
echo "flow_menus: passed"
