#!/usr/bin/env bash
# A large paste in the real window: xclip holds the text on the CLIPBOARD and
# hands it over with INCR (it does from 1 MiB), Ctrl+V in the first-run name
# field takes it whole, cleaned (the tab dropped, the line break a space), and
# the window still answers: Next, by keyboard, stores it as PlayerName. Once
# with 1 MiB, once with 4 MiB. Prints how long the paste took to show in the
# window and how long Next then took.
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
cat >"$TW_TMP/paste.tws" <<'TWS'
launch
wait 6.5
type PreloadScript.editText ""
dump
wait 120
TWS

ms_since() { echo $((($(date +%s%N) - $1) / 1000000)); }
differs() { [ "$(compare -metric AE "$1" "$TW_TMP/shot.png" null: 2>&1 || true)" != 0 ]; }

paste_once() {  # MIB
  local units=$(($1 * 1048576 / 13 + 1)) db="$TW_TMP/prefs-$1.db" xclip_pid
  repeat "$unit" "$units" | xclip -selection clipboard -i -quiet 2>/dev/null &
  xclip_pid=$!
  TW_PIDS+=("$xclip_pid")
  repeat "$kept" "$units" >"$TW_TMP/expected"
  tw_start --prefs "$db" --script "$TW_TMP/paste.tws"
  for _ in $(seq 600); do grep -q '^{' "$TW_TMP/app.out" && break; sleep 0.02; done
  # The picture before the paste, once the field shows its focus.
  tw_shot; cp "$TW_TMP/shot.png" "$TW_TMP/before.png"
  for _ in $(seq 20); do
    sleep 0.1; tw_shot
    differs "$TW_TMP/before.png" || break
    cp "$TW_TMP/shot.png" "$TW_TMP/before.png"
  done
  local pressed shown="" stored=""
  pressed=$(date +%s%N)
  xdotool key --window "$TW_WIN" ctrl+v
  for _ in $(seq 150); do
    tw_shot
    differs "$TW_TMP/before.png" && { shown=$(ms_since "$pressed"); break; }
  done
  # Next by keyboard: leave the field, Shift+Tab to the last control, Enter.
  pressed=$(date +%s%N)
  xdotool key --window "$TW_WIN" Return shift+Tab Return
  for _ in $(seq 300); do
    [ -n "$(sqlite3 "$db" "SELECT 1 FROM preferences WHERE key='PlayerName'" 2>/dev/null || true)" ] &&
      { stored=$(ms_since "$pressed"); break; }
    sleep 0.05
  done
  local rc=0
  tw_stop || rc=$?
  kill "$xclip_pid" 2>/dev/null || true
  tw_expect "$1 MiB: the app ends cleanly" test "$rc" -eq 0
  tw_expect "$1 MiB: the window showed the paste" test -n "$shown"
  tw_expect "$1 MiB: Next after the paste stored the name" test -n "$stored"
  sqlite3 "$db" "SELECT value FROM preferences WHERE key='PlayerName'" | head -c -1 >"$TW_TMP/stored"
  tw_expect "$1 MiB: PlayerName is the whole paste, cleaned ($(wc -c <"$TW_TMP/stored") of $(wc -c <"$TW_TMP/expected") bytes)" \
    cmp -s "$TW_TMP/stored" "$TW_TMP/expected"
  echo "$1 MiB: Ctrl+V to the paste on screen ${shown:-?} ms; Next's keys to the name stored ${stored:-?} ms"
}

paste_once 1
paste_once 4
tw_done
