#!/usr/bin/env bash
# A short run of the window monkey (bench/monkey_window.sh): from a 2 s
# tournament game on, 300 lines made from what the window shows, each carried
# out, the advert invariant holding after every one, no crash.
set -euo pipefail
: "${TOCKWISE:?TOCKWISE must name the tockwise binary}"
command -v Xvfb >/dev/null || { echo "skipped: Xvfb is missing"; exit 77; }
here=$(cd "$(dirname "$0")" && pwd)
command -v openbox >/dev/null && wm=openbox || wm=none
out=$(mktemp "${TMPDIR:-/tmp}/tw-monkey-smoke.XXXXXX")
trap 'rm -f "$out"' EXIT
rc=0
MONKEY_WM=$wm MONKEY_KEEP=no bash "$here/../../bench/monkey_window.sh" 1 300 "$(dirname "$(dirname "$TOCKWISE")")" >"$out" 2>&1 || rc=$?
cat "$out"
fails=0
check() { grep -qE "$1" "$out" || { echo "FAIL: $2"; fails=$((fails + 1)); }; }
[ "$rc" -eq 0 ] || { echo "FAIL: the bench exited $rc (a crash or a run without its tally)"; fails=$((fails + 1)); }
check '^ +300  events$' "300 events done"
check '^ +0  lines not carried out$' "every line carried out"
check '^ +0  lines with the advert invariant broken$' "the advert invariant held"
check '^ +[1-9][0-9]*  lines on GamePlayTournament$' "the run played on the tournament screen"
[ "$fails" -eq 0 ] && echo ok || { echo "$fails failed"; exit 1; }
