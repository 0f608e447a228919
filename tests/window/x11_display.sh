#!/usr/bin/env bash
# The loop's sleep on the X display and the window's presenter, as unit tests
# against a real X server (they skip themselves without one).
source "$(dirname "$0")/common.bash"
: "${TW_UNIT_TESTS:?TW_UNIT_TESTS must name the unit test binary}"
"$TW_UNIT_TESTS" --gtest_filter='DisplayWait.*:X11Presenter.*' >"$TW_TMP/unit.out" 2>&1 || { cat "$TW_TMP/unit.out"; exit 1; }
grep -q '^\[  PASSED  \] 2 tests' "$TW_TMP/unit.out" || { echo "not both run:"; cat "$TW_TMP/unit.out"; exit 1; }
echo "both ran against Xvfb and passed"
