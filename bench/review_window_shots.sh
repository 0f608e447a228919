#!/usr/bin/env bash
# Plays bench/review_40_moves.tws in the real window under a private Xvfb
# (1920x1080) and leaves its screenshots of the History list and of the
# 40-move game's review in OUT (default: docs/screenshots).
#   bench/review_window_shots.sh [TOCKWISE] [OUT]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
TOCKWISE=${1:-$here/../build/default/bin/tockwise}
OUT=$(cd "${2:-$here/../docs/screenshots}" && pwd)
tmp=$(mktemp -d "${TMPDIR:-/tmp}/tw-review-shots.XXXXXX")
exec {fd}<> <(:)
Xvfb -displayfd "$fd" -screen 0 1920x1080x24 -nolisten tcp >"$tmp/xvfb.log" 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true; wait $xvfb 2>/dev/null || true; rm -rf "$tmp"' EXIT
read -r -t 10 -u "$fd" display
export DISPLAY=":$display" SDL_AUDIODRIVER=dummy
export XDG_DATA_HOME="$tmp/data" XDG_CACHE_HOME="$tmp/cache" HOME="$tmp/home"
mkdir -p "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$HOME"
(cd "$tmp" && "$TOCKWISE" --offline --games "$tmp/games.db" --script "$here/review_40_moves.tws")
for f in history-list review-40-moves-portrait review-40-moves-1920; do cp "$tmp/$f.png" "$OUT/$f.png"; done
sqlite3 "$tmp/games.db" "SELECT count(*), max(ply) FROM presses WHERE game = (SELECT max(id) FROM games)" 2>/dev/null || true
