#!/usr/bin/env python3
"""Writes tests/ctest_costs.txt: how many shards each test suite runs as, and their expected times.

Usage: test_costs.py <build folder> <output file> [--target SECONDS]

<build folder>/tests/suites.txt (cmake/GameTargets.cmake writes it) holds every suite as
"<suite> <program> <filter>". The case times are the last run's: each shard's GoogleTest report
(<build folder>/Testing/gtest/*.json) and, for cases run one process each (GAME_TEST_EACH), CTest's
own timings (Testing/Temporary/CTestCostData.txt). A case without a time counts one second.

GoogleTest deals a suite's cases to its shards in turn, in the program's order (case i to shard
i mod N). A suite takes the fewest shards for which no shard runs much longer than the target
(60 s) or, when one case alone is longer, than that case; each shard is one process. The output
has one line per shard in CTest's cost format ("<suite>.shard<i> 1 <seconds>", longest first),
then the other tests of 5 s or more from CTest's timings, then "---". A suite whose program is not
built keeps its lines from the output file as it was.
"""
import glob
import json
import math
import os
import sys

from test_suites import list_cases, read_suites

# The start of a sanitized program and its test environment, once per shard.
SHARD_START = 1.5


def case_times(build):
    times = {}
    cost_data = os.path.join(build, "Testing", "Temporary", "CTestCostData.txt")
    others = {}
    if os.path.exists(cost_data):
        with open(cost_data, encoding="utf-8") as f:
            for line in f:
                if line.startswith("---"):
                    break
                parts = line.rsplit(None, 2)
                if len(parts) != 3:
                    continue
                name = parts[0].split("  #")[0].strip()
                seconds = float(parts[2])
                if ".shard" in name or name.endswith(".whole"):
                    continue
                times[name] = seconds
                others[name] = seconds
    for report in glob.glob(os.path.join(build, "Testing", "gtest", "*.json")):
        try:
            with open(report, encoding="utf-8") as f:
                data = json.load(f)
        except (OSError, ValueError):
            continue
        for suite in data.get("testsuites", []):
            for case in suite.get("testsuite", []):
                if case.get("result") != "COMPLETED":
                    continue
                times[suite["name"] + "." + case["name"]] = float(case.get("time", "0s").rstrip("s"))
    return times, others


def shards_of(times, target):
    """The shard count for cases of these times (in the program's order), and each shard's time."""
    if not times:
        return [SHARD_START]
    total, longest = sum(times), max(times)
    bound = max(target, longest) + 0.15 * target
    first = max(1, min(len(times), math.ceil(total / target)))
    best = None
    for n in range(first, min(len(times), 3 * first + 2) + 1):
        loads = [sum(times[i::n]) + SHARD_START for i in range(n)]
        if best is None or max(loads) < max(best):
            best = loads
        if max(loads) <= bound + SHARD_START:
            return loads
    return best


def main():
    args = sys.argv[1:]
    target = 60.0
    if "--target" in args:
        i = args.index("--target")
        target = float(args[i + 1])
        del args[i : i + 2]
    build, output = args
    times, others = case_times(build)
    kept = {}
    if os.path.exists(output):
        with open(output, encoding="utf-8") as f:
            for line in f:
                parts = line.split()
                if len(parts) != 3:
                    continue
                if ".shard" in parts[0]:
                    kept.setdefault(parts[0].rsplit(".shard", 1)[0], []).append((float(parts[2]), parts[0]))
                else:
                    others.setdefault(parts[0], float(parts[2]))
    lines = []
    for suite in read_suites(os.path.join(build, "tests", "suites.txt")):
        if not os.access(suite.program, os.X_OK):
            lines += kept.get(suite.name, [])
            continue
        cases = list_cases(suite.program, suite.gtest_filter)
        for case in cases:
            others.pop(case, None)
        loads = shards_of([times.get(c, 1.0) for c in cases], target)
        lines += [(load, f"{suite.name}.shard{i}") for i, load in enumerate(loads)]
    lines += [(s, name) for name, s in others.items() if s >= 5]
    lines.sort(key=lambda x: (-x[0], x[1]))
    with open(output, "w", encoding="utf-8") as f:
        for seconds, name in lines:
            f.write(f"{name} 1 {seconds:.1f}\n")
        f.write("---\n")
    print(f"{output}: {sum(1 for _, n in lines if '.shard' in n)} shards, longest {lines[0][0]:.0f} s")
    return 0


if __name__ == "__main__":
    sys.exit(main())
