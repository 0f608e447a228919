#!/usr/bin/env bash
# A large paste in the real window: xclip holds the text on the CLIPBOARD and
# hands it over with INCR (it does from 1 MiB), Ctrl+V in the first-run name
# field takes it whole, cleaned (the tab dropped, the line break a space). A
# 1 MiB paste, then a 4 MiB one after it from a new owner; then Next, by
# keyboard, must still answer and store all of it as PlayerName. Prints how
# long the first paste took to show and the second to be stored.
source "$(dirname "$0")/common.bash"
for tool in xclip sqlite3; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is missing"; exit 77; }
done

# Thirteen bytes of which the field keeps twelve, upper-cased.
unit=$'Zo\xc3\xab\t\xc5\x81\xc3\xb3d\xc5\xba\n'
kept=$'ZO\xc3\x8b\xc5\x81\xc3\x93D\xc5\xb9 '
repeat() { local s=$1 n=$2 out=$1; while [ $((${#out} * 2)) -le $((${#s} * n)) ]; do out+=$out; done
  printf '%s' "$out"; printf '%s' "${out:0:$((${#s} * n - ${#out}))}"; }

# The script only opens the prompt and focuses the field; the keys are real.
prompt="$(dirname "$0")/name_prompt.tws"

ms_since() { echo $((($(date +%s%N) - $1) / 1000000)); }
# Generous for a sanitizer build on two cores while long text is slow to draw.
within() { [ "$(ms_since "$pressed")" -lt $(($1 * 1000)) ]; }
differs() { [ "$(compare -metric AE "$1" "$TW_TMP/shot.png" null: 2>&1 || true)" != 0 ]; }
# settled_shot: a shot of the window once two in a row agree, as before.png.
settled_shot() {
  tw_shot; cp "$TW_TMP/shot.png" "$TW_TMP/before.png"
  for _ in $(seq 20); do
    sleep 0.1; tw_shot
    differs "$TW_TMP/before.png" || return 0
    cp "$TW_TMP/shot.png" "$TW_TMP/before.png"
  done
}

xclip_pid=""
# offer MIB ENDING: about MIB MiB of the unit, then ENDING, on the clipboard.
offer() {
  local units=$(($1 * 1048576 / 13 + 1))
  [ -n "$xclip_pid" ] && kill "$xclip_pid" 2>/dev/null
  { repeat "$unit" "$units"; printf '%s' "$2"; } >"$TW_TMP/offer"
  { repeat "$kept" "$units"; printf '%s' "$2"; } >>"$TW_TMP/expected"
  xclip -selection clipboard -i -quiet "$TW_TMP/offer" 2>/dev/null &
  xclip_pid=$!
  TW_PIDS+=("$xclip_pid")
  for _ in $(seq 100); do
    [ "$(xclip -o -selection clipboard 2>/dev/null | tail -c "${#2}")" = "$2" ] && return 0
    sleep 0.05
  done
  echo "xclip did not take the clipboard"; exit 1
}

db="$TW_TMP/prefs.db"
tw_start --prefs "$db" --script "$prompt"
for _ in $(seq 600); do grep -q '^{' "$TW_TMP/app.out" && break; sleep 0.02; done
: >"$TW_TMP/expected"

# 1 MiB: on screen once the picture changes (Next shows from three letters).
offer 1 "ONE"
settled_shot
pressed=$(date +%s%N)
shown=""
xdotool key --window "$TW_WIN" ctrl+v
while within 15; do
  tw_shot
  differs "$TW_TMP/before.png" && { shown=$(ms_since "$pressed"); break; }
done
echo "1 MiB: Ctrl+V to the paste on screen: ${shown:-?} ms"
[ -n "$shown" ] || { tw_expect "the window showed the 1 MiB paste" false; tw_done; }

# 4 MiB more, and at once Next by keyboard (leave the field, Shift+Tab to the
# last control, Enter): keys are taken in order, so the name stored is both
# pastes, and the time to it is the paste's, its redraw's and Next's 0.2 s.
offer 4 "FOUR"
pressed=$(date +%s%N)
stored=""
xdotool key --window "$TW_WIN" ctrl+v Return shift+Tab Return
while within 30; do
  [ -n "$(sqlite3 "$db" "SELECT 1 FROM preferences WHERE key='PlayerName'" 2>/dev/null || true)" ] &&
    { stored=$(ms_since "$pressed"); break; }
  sleep 0.05
done
echo "4 MiB: Ctrl+V to the name stored by Next: ${stored:-?} ms"
rc=0
tw_stop || rc=$?
tw_expect "the app ends cleanly" test "$rc" -eq 0
tw_expect "Next after the pastes stored the name" test -n "$stored"
sqlite3 "$db" "SELECT value FROM preferences WHERE key='PlayerName'" | head -c -1 >"$TW_TMP/stored"
tw_expect "PlayerName is both pastes, whole and cleaned ($(wc -c <"$TW_TMP/stored") of $(wc -c <"$TW_TMP/expected") bytes)" \
  cmp -s "$TW_TMP/stored" "$TW_TMP/expected"
tw_done
