"""The test suites of a build and the cases of a test program, for the scripts that check and time them.

<build folder>/tests/suites.txt (cmake/GameTargets.cmake writes it) holds one suite a line:
"<suite> <program> <filter>", where <filter> is the GoogleTest filter that selects the suite's cases
in <program> (no filter: all of the program's cases).
"""
import os
import subprocess
from typing import NamedTuple


class Suite(NamedTuple):
    name: str
    program: str
    gtest_filter: str


def read_suites(path):
    """Every suite of a suites.txt file, in its order."""
    suites = []
    with open(path, encoding="utf-8") as f:
        for line in f:
            parts = line.split()
            if not parts:
                continue
            if len(parts) < 2:
                raise ValueError(f"{path}: a suite without a program: {line.strip()!r}")
            suites.append(Suite(parts[0], parts[1], parts[2] if len(parts) > 2 else ""))
    return suites


def list_cases(program, gtest_filter=""):
    """The cases of <program> that <filter> selects (all without one), as "Suite.Case", in the
    program's order. The GTEST_ variables of the caller's environment (a shard's) are left out."""
    env = {k: v for k, v in os.environ.items() if not k.startswith("GTEST_")}
    args = [program, "--gtest_list_tests"]
    if gtest_filter:
        args.append("--gtest_filter=" + gtest_filter)
    out = subprocess.run(args, check=True, capture_output=True, text=True, env=env).stdout
    cases, suite = [], ""
    for line in out.splitlines():
        if not line.strip():
            continue
        if not line.startswith(" "):
            suite = line.split("#")[0].strip()
        else:
            cases.append(suite + line.split("#")[0].strip())
    return cases
