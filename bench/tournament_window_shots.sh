#!/usr/bin/env bash
# The tournament screenshots of the README, taken in the real window under a
# private Xvfb: each shot is a short scenario run with --script in real time
# and saved with --screenshot-on-exit into OUT (default: docs/screenshots).
#   bench/tournament_window_shots.sh [TOCKWISE] [OUT]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
TOCKWISE=${1:-$here/../build/default/bin/tockwise}
OUT=$(cd "${2:-$here/../docs/screenshots}" && pwd)
tmp=$(mktemp -d "${TMPDIR:-/tmp}/tw-tournament-shots.XXXXXX")
exec {fd}<> <(:)
Xvfb -displayfd "$fd" -screen 0 1920x1080x24 -nolisten tcp >"$tmp/xvfb.log" 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true; wait $xvfb 2>/dev/null || true; rm -rf "$tmp"' EXIT
read -r -t 10 -u "$fd" display
export DISPLAY=":$display" SDL_AUDIODRIVER=dummy
export XDG_DATA_HOME="$tmp/data" XDG_CACHE_HOME="$tmp/cache" XDG_CONFIG_HOME="$tmp/config" HOME="$tmp/home"
mkdir -p "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$XDG_CONFIG_HOME" "$HOME"

names='pref set string WhitePlayerName "Anna"
pref set string BlackPlayerName "Boris"'
game() {  # CONTROL: the screen opened on that control
  printf '%s\npref set string timeControl "%s"\nload GamePlayTournament\nwait 0.5\n' "$names" "$1"
}
menu="$names
pref set int gameMode 1
load MainMenu
wait 0.5
tap manager_mainMenu.tournamentClick
wait 0.4"
declare -A shot size net
shot[menu]="$menu"
shot[custom-error]="$menu
tap tournamentSetting.OnCustomClick
wait 0.3
type tournamentSetting.customField \"40/5400+\"
wait 0.3"
shot[running]="$(game 180+2)
tap tournamentmanager.OnPlayer2Click
wait 2.3
tap tournamentmanager.OnPlayer1Click
wait 1.1
tap tournamentmanager.OnPlayer2Click
wait 1.4"
shot[wide]="${shot[running]}"
size[wide]=1280x720
shot[delay]="$(game 5400d5)
tap tournamentmanager.OnPlayer2Click
wait 1.2
tap tournamentmanager.OnPlayer1Click
wait 2.3"
shot[low-time]="$(game 12)
tap tournamentmanager.OnPlayer2Click
wait 3.6"
shot[flag]="$(game 3)
tap tournamentmanager.OnPlayer2Click
wait 3.8"
# The menu shots online: offline, the no-network panel covers the menu.
net[menu]=online net[custom-error]=online
for name in "${!shot[@]}"; do
  printf '%s\n' "${shot[$name]}" >"$tmp/$name.tws"
  offline=--offline; [ "${net[$name]:-}" = online ] && offline=
  (cd "$tmp" && "$TOCKWISE" $offline --size "${size[$name]:-540x960}" --script "$tmp/$name.tws" \
     --screenshot-on-exit "$OUT/tournament-$name.png" >"$tmp/$name.out" 2>&1) || { echo "$name failed:"; cat "$tmp/$name.out"; exit 1; }
  echo "tournament-$name.png"
done
