#!/usr/bin/env python3
"""Checks that every case of a test program that several suites share belongs to exactly one suite.

Usage: check_test_parts.py <program> <suites file>. Each line of the suites file is a suite's name
and its GoogleTest filter (cmake/GameTargets.cmake writes it). Each suite's shards run its cases by
that filter: a case that no filter selects would never run, and a case that two select would run
twice.
"""
import subprocess
import sys


def list_cases(program, gtest_filter=None):
    args = [program, "--gtest_list_tests"]
    if gtest_filter:
        args.append("--gtest_filter=" + gtest_filter)
    out = subprocess.run(args, check=True, capture_output=True, text=True).stdout
    cases, suite = [], ""
    for line in out.splitlines():
        if not line.strip():
            continue
        if not line.startswith(" "):
            suite = line.split("#")[0].strip()
        else:
            cases.append(suite + line.split("#")[0].strip())
    return cases


def main():
    program, suites_file = sys.argv[1], sys.argv[2]
    owners = {}
    with open(suites_file, encoding="utf-8") as f:
        for line in f:
            if not line.strip():
                continue
            suite, gtest_filter = line.split(" ", 1)
            for case in list_cases(program, gtest_filter.strip()):
                owners.setdefault(case, []).append(suite)
    faults = 0
    for case in list_cases(program):
        found = owners.get(case, [])
        if len(found) != 1:
            faults += 1
            print(f"{case}: in {len(found)} suites ({', '.join(found) or 'none'})")
    print(f"{len(owners)} cases, {faults} faults")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
