#!/usr/bin/env bash
# The test run of `make test`, once the test build is done: the fuzz build and run (scripts/fuzz.sh,
# with FUZZ_JOBS compile jobs) in the background while CTest runs the tests (CTEST_JOBS at once).
# The fuzz output goes to build/fuzz.log and is printed after CTest's; fails when either fails.
set -uo pipefail
cd "$(dirname "$0")/.."

CTEST_JOBS=${CTEST_JOBS:-11}
FUZZ_JOBS=${FUZZ_JOBS:-4}
FUZZ_LOG=build/fuzz.log
mkdir -p build

# setsid: the fuzz run in a process group of its own, so that an interrupted test run ends it too.
setsid env JOBS="$FUZZ_JOBS" bash scripts/fuzz.sh >"$FUZZ_LOG" 2>&1 &
fuzz_pid=$!
trap 'kill -- -"$fuzz_pid" 2>/dev/null' INT TERM

start=$SECONDS
ctest --preset test -j "$CTEST_JOBS"
tests=$?
tests_s=$((SECONDS - start))

if kill -0 "$fuzz_pid" 2>/dev/null; then
  echo "== tests done ($tests_s s); waiting for the fuzz run"
fi
wait "$fuzz_pid"
fuzzed=$?
trap - INT TERM

echo
echo "== fuzz targets (scripts/fuzz.sh, whole log: $FUZZ_LOG)"
if [ "$fuzzed" -eq 0 ]; then
  grep '^fuzz: ' "$FUZZ_LOG"
else
  # The whole log but the build's progress lines: the compiler's errors or each failing target's end.
  grep -v '^\[[0-9]*/[0-9]*\] ' "$FUZZ_LOG"
fi
echo
echo "== tests: $([ "$tests" -eq 0 ] && echo passed || echo FAILED) ($tests_s s)," \
  "fuzz: $([ "$fuzzed" -eq 0 ] && echo passed || echo FAILED)"
[ "$tests" -eq 0 ] && [ "$fuzzed" -eq 0 ]
