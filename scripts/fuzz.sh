#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with clang (skipped when clang is not installed) and runs
# every target at once, each for FUZZ_SECONDS (10) over a copy of its seed corpus. Fails when any
# target finds a crash, a leak, a sanitizer report, a hang or runaway memory; the input that did it
# is kept under build/fuzz/artifacts/.
set -euo pipefail
cd "$(dirname "$0")/.."

SECONDS_EACH=${FUZZ_SECONDS:-10}
JOBS=${JOBS:-$(nproc)}
BUILD=build/fuzz

if ! command -v clang++ >/dev/null 2>&1; then
  echo "fuzz: clang++ is not installed; fuzz targets skipped"
  exit 0
fi

launcher=()
if command -v ccache >/dev/null 2>&1; then
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -gline-tables-only" -DGAME_SANITIZE=ON -DGAME_FUZZ=ON -DGAME_UNITY=ON \
  -DGAME_BUILD_TESTS=OFF -DGAME_BUILD_BENCH=OFF "${launcher[@]}" >/dev/null
cmake --build "$BUILD" -j "$JOBS" --target fuzzers

targets=()
for seeds in fuzz/corpus/*/; do
  targets+=("$(basename "$seeds")")
done

rm -rf "$BUILD/fuzz/work" "$BUILD/fuzz/logs"
mkdir -p "$BUILD/fuzz/work" "$BUILD/fuzz/logs" "$BUILD/fuzz/artifacts"
pids=()
for t in "${targets[@]}"; do
  mkdir -p "$BUILD/fuzz/work/$t"
  "$BUILD/fuzz/fuzz_$t" -max_total_time="$SECONDS_EACH" -timeout=10 -rss_limit_mb=2048 -max_len=16384 \
    -print_final_stats=1 -artifact_prefix="$BUILD/fuzz/artifacts/$t-" \
    "$BUILD/fuzz/work/$t" "fuzz/corpus/$t" >"$BUILD/fuzz/logs/$t.log" 2>&1 &
  pids+=($!)
done

failed=0
for i in "${!targets[@]}"; do
  t=${targets[$i]}
  if wait "${pids[$i]}"; then
    runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$BUILD/fuzz/logs/$t.log" | grep -o '[0-9]*$' || echo "?")
    echo "fuzz: $t ok (${SECONDS_EACH} s, $runs inputs)"
  else
    failed=1
    echo "fuzz: $t FAILED; its log ($BUILD/fuzz/logs/$t.log) ends:"
    tail -n 40 "$BUILD/fuzz/logs/$t.log"
  fi
done
exit $failed
