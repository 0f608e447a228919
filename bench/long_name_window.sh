#!/usr/bin/env bash
# What a long name costs the real window: the first-run prompt's field is
# given a short name and then a 1 MiB one by a paste (xclip, as a user's
# clipboard), then 20 letters are typed after it, each a redraw of the field.
# Printed for each: the app's CPU over the 20 letters (every thread's
# schedstat), per letter, and its peak RSS (VmHWM), then the differences.
#   bench/long_name_window.sh [BUILD_DIR]   (default build/default)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../build/default}
export TOCKWISE=$build/bin/tockwise
source "$here/../tests/window/common.bash"
command -v xclip >/dev/null || { echo "skipped: xclip is missing"; exit 77; }

prompt=$here/../tests/window/name_prompt.tws

cpu_ns() {  # every thread's run time so far
  local sum=0 t
  for t in /proc/"$TW_APP"/task/*/schedstat; do sum=$((sum + $(cut -d' ' -f1 "$t"))); done
  echo "$sum"
}

measure() {  # BYTES -> "cpu_us_per_letter peak_kb"
  local bytes=$1 xclip_pid
  head -c "$bytes" < <(yes 'Magnus Carlsen' | tr '\n' ' ') | xclip -selection clipboard -i -quiet 2>/dev/null &
  xclip_pid=$!
  TW_PIDS+=("$xclip_pid")
  tw_start --prefs "$TW_TMP/prefs-$bytes.db" --script "$prompt"
  for _ in $(seq 600); do grep -q '^{' "$TW_TMP/app.out" && break; sleep 0.02; done
  sleep 0.5
  xdotool key --window "$TW_WIN" ctrl+v
  sleep 2
  local before after
  before=$(cpu_ns)
  for _ in $(seq 20); do xdotool key --window "$TW_WIN" x; sleep 0.1; done
  sleep 0.5
  after=$(cpu_ns)
  local peak
  peak=$(awk '/VmHWM/ {print $2}' /proc/"$TW_APP"/status)
  tw_stop >/dev/null || true
  kill "$xclip_pid" 2>/dev/null || true
  echo "$(((after - before) / 20000)) $peak"
}

read -r short_cpu short_peak < <(measure 6)
read -r long_cpu long_peak < <(measure 1048576)
printf 'name       CPU per typed letter   peak RSS\n'
printf '6 bytes    %6d us             %6d kB\n' "$short_cpu" "$short_peak"
printf '1 MiB      %6d us             %6d kB\n' "$long_cpu" "$long_peak"
printf 'the 1 MiB name adds %d us a letter (a redraw each) and %d kB of peak RSS\n' \
  $((long_cpu - short_cpu)) $((long_peak - short_peak))
