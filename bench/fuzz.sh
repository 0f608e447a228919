#!/usr/bin/env bash
# bench/fuzz.sh SECONDS [TARGET...]: builds the fuzz preset (clang-16's
# libFuzzer, ASan + UBSan) and runs every target in tests/fuzz, or the ones
# named, for SECONDS each from its seeds in tests/fuzz/corpus/<target>/ (the
# scenario reader's seeds are the scenario files, tests/scenarios/**/*.tws).
# Prints per target the runs, the rate and any crash; the crashing input is
# kept in build/fuzz/artifacts/. Exit status 1 when anything crashed.
# What a run adds to the corpus stays in a temporary folder: seeds change
# only by hand (a crash's input is copied into the corpus with its fix).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:?usage: bench/fuzz.sh SECONDS [TARGET...]}
shift
if ! command -v clang++-16 >/dev/null; then
  echo "skipped: clang++-16 is missing (apt-get install clang-16 libclang-rt-16-dev)"
  exit 0
fi
cd "$root"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j"$(nproc)" >/dev/null
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for f in tests/fuzz/*_fuzz.cpp; do targets+=("$(basename "$f" _fuzz.cpp)"); done
fi
artifacts="$root/build/fuzz/artifacts"
mkdir -p "$artifacts"
work=$(mktemp -d "${TMPDIR:-/tmp}/tw-fuzz.XXXXXX")
trap 'rm -rf "$work"' EXIT
# The stores write real files: a memory-backed folder keeps fsync cheap.
[ -d /dev/shm ] && [ -w /dev/shm ] && export TMPDIR=/dev/shm
export ASAN_OPTIONS="abort_on_error=1:detect_leaks=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
[ -x /usr/lib/llvm-16/bin/llvm-symbolizer ] && export ASAN_SYMBOLIZER_PATH=/usr/lib/llvm-16/bin/llvm-symbolizer
crashed=0
printf '%-14s %12s %8s %10s  %s\n' target runs seconds exec/s crashes
for t in "${targets[@]}"; do
  bin="$root/build/fuzz/bin/${t}_fuzz"
  [ -x "$bin" ] || { echo "$t: no such fuzz target"; crashed=1; continue; }
  mkdir -p "$work/$t"
  seeds="$root/tests/fuzz/corpus/$t"
  if [ "$t" = scenario ]; then
    seeds="$work/$t-seeds"
    mkdir -p "$seeds"
    find "$root/tests/scenarios" -name '*.tws' | while read -r f; do
      cp "$f" "$seeds/$(echo "${f#"$root/tests/scenarios/"}" | tr / _)"
    done
  fi
  rc=0
  (cd "$work" && timeout $((seconds + 120)) "$bin" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=4096 \
    -print_final_stats=1 -artifact_prefix="$artifacts/$t-" "$work/$t" "$seeds") \
    >"$work/$t.log" 2>&1 || rc=$?
  runs=$(sed -nE 's/^stat::number_of_executed_units: *([0-9]+)/\1/p' "$work/$t.log" | tail -1)
  rate=$(sed -nE 's/^stat::average_exec_per_sec: *([0-9]+)/\1/p' "$work/$t.log" | tail -1)
  took=$(sed -nE 's/^Done [0-9]+ runs in ([0-9]+) second.*/\1/p' "$work/$t.log" | tail -1)
  crashes=0
  if [ "$rc" -ne 0 ]; then
    crashes=1
    crashed=1
  fi
  printf '%-14s %12s %8s %10s  %s\n' "$t" "${runs:-?}" "${took:-?}" "${rate:-?}" "$crashes"
  if [ "$rc" -ne 0 ]; then
    grep -E "ERROR:|SUMMARY:|runtime error|Test unit written" "$work/$t.log" | head -5 | sed 's/^/    /'
    cp "$work/$t.log" "$artifacts/$t.log"
    echo "    full log: $artifacts/$t.log"
  fi
done
exit $crashed
