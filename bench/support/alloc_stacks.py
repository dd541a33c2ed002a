#!/usr/bin/env python3
"""Groups the allocation stacks a benchmark wrote with BENCH_ALLOC_STACKS=1 and names their frames.

  BENCH_ALLOC_STACKS=1 build/release/bench/X 2> stacks.txt
  bench/support/alloc_stacks.py build/release/bench/X stacks.txt [--depth 12]

Prints each distinct stack with how often it allocated, the commonest first.
"""
import argparse
import collections
import subprocess


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("program")
    ap.add_argument("stacks")
    ap.add_argument("--depth", type=int, default=12)
    ap.add_argument("--top", type=int, default=20)
    args = ap.parse_args()

    base = 0
    counts = collections.Counter()
    with open(args.stacks, errors="replace") as f:
        for line in f:
            if line.startswith("alloc-base "):
                base = int(line.split()[1], 16)
            elif line.startswith("alloc "):
                parts = line.split()
                frames = [p for p in parts[2:] if p.startswith("0x")]
                tag = ("(another thread)",) if "other-thread" in parts else ()
                counts[tag + tuple(frames[:args.depth])] += 1

    addrs = sorted({a for stack in counts for a in stack if a.startswith("0x")})
    rel = [hex(int(a, 16) - base - 1) for a in addrs]  # the call instruction, not the return address
    names = {}
    if addrs:
        out = subprocess.run(["addr2line", "-C", "-f", "-i", "-e", args.program] + rel,
                             capture_output=True, text=True).stdout.splitlines()
        # With -i an address may give several (function, place) pairs: read them back by asking
        # one address at a time only when the counts differ.
        if len(out) == 2 * len(addrs):
            for i, a in enumerate(addrs):
                names[a] = out[2 * i]
        else:
            for a, r in zip(addrs, rel):
                o = subprocess.run(["addr2line", "-C", "-f", "-i", "-e", args.program, r],
                                   capture_output=True, text=True).stdout.splitlines()
                names[a] = " <- ".join(o[0::2]) if o else "??"

    total = sum(counts.values())
    print(f"{total} allocations, {len(counts)} stacks")
    for stack, n in counts.most_common(args.top):
        print(f"\n{n}x")
        for a in stack:
            name = names.get(a, a if not a.startswith("0x") else "??")
            if name.startswith("??"):
                name = a
            print("   ", name[:200])


if __name__ == "__main__":
    main()
