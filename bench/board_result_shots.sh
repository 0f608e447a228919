#!/usr/bin/env bash
# Plays bench/board_result.tws in the real window under a private Xvfb and
# leaves its screenshots (the game paused, the results offered, the result
# given, History and the review showing it) in OUT (default: docs/screenshots).
#   bench/board_result_shots.sh [TOCKWISE] [OUT]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
TOCKWISE=${1:-$here/../build/default/bin/tockwise}
OUT=$(cd "${2:-$here/../docs/screenshots}" && pwd)
tmp=$(mktemp -d "${TMPDIR:-/tmp}/tw-result-shots.XXXXXX")
exec {fd}<> <(:)
Xvfb -displayfd "$fd" -screen 0 1920x1080x24 -nolisten tcp >"$tmp/xvfb.log" 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true; wait $xvfb 2>/dev/null || true; rm -rf "$tmp"' EXIT
read -r -t 10 -u "$fd" display
export DISPLAY=":$display" SDL_AUDIODRIVER=dummy
export XDG_DATA_HOME="$tmp/data" XDG_CACHE_HOME="$tmp/cache" HOME="$tmp/home"
mkdir -p "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$HOME"
(cd "$tmp" && "$TOCKWISE" --offline --games "$tmp/games.db" --script "$here/board_result.tws")
for f in board-result-paused board-result-choices board-result-given board-result-history board-result-review; do cp "$tmp/$f.png" "$OUT/$f.png"; done
"$TOCKWISE" --games "$tmp/games.db" --list-games
