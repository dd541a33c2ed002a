#!/usr/bin/env python3
"""Checks that every case of a test program that several suites share belongs to exactly one suite.

Usage: check_test_parts.py <program> <suites.txt>. The suites of <program> are the lines of the
build's suites.txt (see test_suites.py) that name it. Each suite's shards run its cases by its
filter: a case that no filter selects would never run, and a case that two select would run twice.
"""
import os
import sys

from test_suites import list_cases, read_suites


def main():
    program, suites_file = sys.argv[1], sys.argv[2]
    mine = [s for s in read_suites(suites_file) if os.path.samefile(s.program, program)]
    if not mine:
        print(f"{suites_file}: no suite runs {program}")
        return 1
    owners = {}
    for suite in mine:
        for case in list_cases(program, suite.gtest_filter):
            owners.setdefault(case, []).append(suite.name)
    faults = 0
    for case in list_cases(program):
        found = owners.get(case, [])
        if len(found) != 1:
            faults += 1
            print(f"{case}: in {len(found)} suites ({', '.join(found) or 'none'})")
    print(f"{len(owners)} cases of {len(mine)} suites, {faults} faults")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
