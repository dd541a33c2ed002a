#!/usr/bin/env bash
# The performance figures in one sitting, one after the other, with the machine's load beside them:
#   - our CPU per frame (the game's frame timers) on the home page and in level 40, in a 540x960
#     window with the scenes and views the game keeps alive;
#   - the level-40 frame against the floor program (a minimal GL program drawing the same scene), in
#     paired rounds (farm-bench, A B A B ...): the largest board's frame per frame and as whole runs;
#   - resident memory of the game on the home page and in level 40 beside the floor program's, all at
#     540x960;
#   - the first level entry on an empty Mesa shader cache (prepared by the loading screen, and not);
#   - the boot to the first interactive frame, on the driver's cache and on an empty one.
# Runs the release build's benchmarks (cmake --preset release && cmake --build --preset release).
#   bench/figures.sh [BUILD_DIR]            default build/release
#   PAIRS=N bench/figures.sh                paired rounds of the frame against the floor (default 5)
#   BASELINE=OTHER_BUILD_DIR bench/figures.sh
#                                           also our CPU per frame of another build's game, in turns
#                                           with this one's (adds about two and a half minutes)
# Needs Xvfb, xdotool, python3 and farm-bench. Takes about eight minutes.
set -uo pipefail

BUILD=${1:-build/release}
BENCH=$BUILD/bench
PAIRS=${PAIRS:-5}
for exe in boot_bench level_enter_bench goods_render_bench floor_gl_bench; do
  [[ -x $BENCH/$exe ]] || { echo "figures: $BENCH/$exe is missing; build the release preset first" >&2; exit 1; }
done
command -v farm-bench > /dev/null || { echo "figures: farm-bench is needed" >&2; exit 1; }
WORK=$(mktemp -d /tmp/figures.XXXXXX)
trap 'rm -rf "$WORK"' EXIT
export SDL_AUDIODRIVER=dummy
START=$(date +%s)

load() { echo "  load: $(sed 's/ [0-9]*\/.*//' /proc/loadavg) (1, 5, 15 min)"; }
step() { echo; echo "== $1 ($(( $(date +%s) - START )) s in)"; load; }

# Runs a benchmark with JSON output into $WORK/$1.json (the rest of the arguments: the command).
run() {
  local name=$1; shift
  "$@" --benchmark_out="$WORK/$name.json" --benchmark_out_format=json > "$WORK/$name.log" 2>&1
  if grep -qiE "error|exception|失败" "$WORK/$name.log"; then
    echo "  ($name wrote an error line:)"; grep -iE "error|exception|失败" "$WORK/$name.log" | head -3 | sed 's/^/    /'
  fi
}
# Prints the named counters (or real_time) of the benchmarks in $WORK/$1.json whose name matches $2.
show() {
  python3 - "$WORK/$1.json" "$2" "${@:3}" << 'EOF'
import json, re, sys
path, pattern, names = sys.argv[1], sys.argv[2], sys.argv[3:]
try:
    runs = json.load(open(path))["benchmarks"]
except Exception as e:
    print(f"  (no results in {path}: {e})"); sys.exit()
for b in runs:
    if not re.search(pattern, b["name"]): continue
    if b.get("error_occurred"):
        print(f"  {b['name']}: {b.get('error_message', 'error')}"); continue
    vals = []
    for n in names:
        v = b.get(n)
        if v is None: continue
        vals.append(f"{n} {v:.3f}" if isinstance(v, float) else f"{n} {v}")
    print(f"  {b['name']}: " + ", ".join(vals))
EOF
}

echo "figures for $BUILD at $(date -u '+%Y-%m-%d %H:%M UTC'), $(nproc) cores"
load

step "our CPU per frame in a 540x960 window (the game's frame timers: means of 5 s summaries over 30 s)"
frames() {  # $1: a label, $2: the game's executable ("" for this build's)
  BENCH_GOODS_SORT=$2 run "frames_$1" "$BENCH/boot_bench" --benchmark_filter='BM_HomePageFrame|BM_Level40Frame'
  echo " $1:"
  show "frames_$1" 'Frame' our_cpu_ms our_code_ms cpu_update driver_ms summaries
}
if [[ -n ${BASELINE:-} ]]; then
  frames baseline "$BASELINE/bin/goods_sort"
  frames this ""
else
  frames this ""
fi

step "resident memory at 540x960: the game 10 s into the home page and into level 40, the floor program"
run resident "$BENCH/boot_bench" --benchmark_filter='BM_HomePageWindowResident|BM_Level40Resident'
show resident 'Resident' resident_MB heap_MB anon_MB llvm_MB driver_MB exe_MB other_files_MB
FLOOR_WINDOW=540x960 run floor_resident "$BENCH/floor_gl_bench" --benchmark_filter='BM_FloorFrame/shadows:2/like_game:0/'
show floor_resident 'Floor' resident_MB

step "the level-40 frame against the floor program at 1080x1920, $PAIRS paired rounds (A: the game's largest board, B: the floor)"
echo "  (farm-bench times whole runs, whose frame counts differ: the per-frame ratio after it is the figure)"
GAME_FILTER='BM_GoodsBoardFrame/shadows:1/'
FLOOR_FILTER='BM_FloorFrame/shadows:2/like_game:0/'
farm-bench -n "$PAIRS" --timeout 600 \
  --vs "sh -c \"exec $BENCH/floor_gl_bench --benchmark_filter='$FLOOR_FILTER' >> $WORK/pair_floor.txt 2>&1\"" \
  -- sh -c "exec $BENCH/goods_render_bench --benchmark_filter='$GAME_FILTER' >> $WORK/pair_game.txt 2>&1" \
  2>&1 | sed 's/^/  /'
python3 - "$WORK/pair_game.txt" "$WORK/pair_floor.txt" << 'EOF'
import re, statistics, sys
SCALE = {"": 1, "k": 1e3, "M": 1e6, "m": 1e-3, "u": 1e-6, "n": 1e-9}
def figures(path, name):  # the console's counters, with their SI suffixes
    return [float(v) * SCALE[s] for v, s in re.findall(rf"\b{name}=([0-9.]+)([kMmun]?)", open(path).read())]
game, floor = figures(sys.argv[1], "wall_ms"), figures(sys.argv[2], "wall_mean_ms")
# Each file holds the warm-up run's line first.
pairs = list(zip(game[1:], floor[1:]))
if not pairs:
    print("  (no paired frame figures)"); sys.exit()
ratios = [g / f for g, f in pairs if f > 0]
print("  frame wall ms per pair (game / floor): " + ", ".join(f"{g:.2f}/{f:.2f}" for g, f in pairs))
print(f"  frame ratio game/floor: median {statistics.median(ratios):.3f} (min {min(ratios):.3f}, max {max(ratios):.3f})")
EOF

step "first level entry on an empty Mesa shader cache (the largest starter level, one entry on a fresh engine)"
for prepared in 1 0; do
  cache=$(mktemp -d "$WORK/shader-cache.XXXX")
  MESA_SHADER_CACHE_DIR=$cache LEVEL_ENTER_ITERATIONS=1 run "entry_$prepared" "$BENCH/level_enter_bench" \
    --benchmark_filter="BM_EnterLargestLevelWithGL/first:1/prepared:$prepared/"
  show "entry_$prepared" 'WithGL' cpu_ms wall_ms program_builds allocs_per_call
done

step "boot to the first interactive frame (a returning player, 5 boots each)"
run boot_warm "$BENCH/boot_bench" --benchmark_filter='BM_BootReturningPlayer'
echo " on the driver's shader cache:"
show boot_warm 'Boot' real_time logged_interactive_ms peak_rss_MB our_code_cpu_ms
BOOT_BENCH_COLD_SHADER_CACHE=1 run boot_cold "$BENCH/boot_bench" --benchmark_filter='BM_BootReturningPlayer'
echo " each on an empty shader cache:"
show boot_cold 'Boot' real_time logged_interactive_ms peak_rss_MB our_code_cpu_ms

step "done"
