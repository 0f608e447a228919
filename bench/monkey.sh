#!/usr/bin/env bash
# The monkey under AddressSanitizer + UndefinedBehaviorSanitizer: SEEDS seeds
# (from FIRST) of EVENTS events each, JOBS at a time, in the sanitizer build at
# $TW_MONKEY_BUILD (configured and built here when missing). Prints each
# failing seed, then the total: events, seeds, time, crashes, broken
# invariants. Exit status 0 only when every seed ran clean.
#
#   bench/monkey.sh [SEEDS=50] [EVENTS=20000] [FIRST=1]
#   MONKEY_ARGS="--ignore 'both clocks running'" bench/monkey.sh   # look past a known fault
set -euo pipefail
src=$(cd "$(dirname "$0")/.." && pwd)
seeds=${1:-50}
events=${2:-20000}
first=${3:-1}
build=${TW_MONKEY_BUILD:-$src/build/monkey-asan}
jobs=${JOBS:-$(nproc)}
sim=$build/bin/tockwise-sim

if [ ! -x "$sim" ]; then
  cmake -S "$src" -B "$build" -DCMAKE_BUILD_TYPE=Debug -DTW_WERROR=ON -DTW_SANITIZE=ON -DTW_BUILD_BENCH=OFF >/dev/null
  cmake --build "$build" -j"$jobs" --target tockwise-sim >/dev/null
fi

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=suppressions=$src/tests/lsan.supp

out=$(mktemp -d "${TMPDIR:-/tmp}/tw-monkey.XXXXXX")
export sim events out MONKEY_ARGS
one() {
  local seed=$1 rc=0
  # shellcheck disable=SC2086
  (cd "$out" && eval "\"$sim\" --monkey $seed $events --out monkey-$seed.tws ${MONKEY_ARGS:-}") \
    >"$out/$seed.log" 2>&1 || rc=$?
  echo "$rc" >"$out/$seed.rc"
}
export -f one

start=$(date +%s.%N)
seq "$first" $((first + seeds - 1)) | xargs -P "$jobs" -I{} bash -c 'one {}'
end=$(date +%s.%N)

crashes=0 broken=0 refused=0 total=0
for seed in $(seq "$first" $((first + seeds - 1))); do
  rc=$(cat "$out/$seed.rc")
  n=$(grep -ao 'seed [0-9]*: [0-9]* events' "$out/$seed.log" | awk '{print $3}' | tail -1)
  total=$((total + ${n:-0}))
  case $rc in
    0) ;;
    1) broken=$((broken + 1)); echo "seed $seed: $(grep -a "event " "$out/$seed.log" | head -1)" ;;
    3) refused=$((refused + 1)); echo "seed $seed: $(grep -a "refused" "$out/$seed.log" | head -1)" ;;
    *) crashes=$((crashes + 1)); echo "seed $seed: crashed (status $rc), log in $out/$seed.log"
       grep -a -m3 -E "ERROR: AddressSanitizer|runtime error|SUMMARY" "$out/$seed.log" || true ;;
  esac
done
secs=$(echo "$end - $start" | bc)
echo "monkey under ASan+UBSan: $total events, $seeds seeds, ${secs%.*} s with $jobs jobs;" \
     "crashes $crashes, broken invariants $broken, refused lines $refused (logs and shrunk files in $out)"
[ $crashes -eq 0 ] && [ $broken -eq 0 ] && [ $refused -eq 0 ]
