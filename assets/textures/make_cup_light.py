#!/usr/bin/env python3
"""Writes the glow behind the cup race's start title (cupstartlight.png): warm rays around a soft
golden core, fading to transparent at the rim. Drawn at 512 x 512."""
import math, os

from pngwrite import png

HERE = os.path.dirname(os.path.abspath(__file__))
N = 512


def main():
    rows = []
    c = (N - 1) / 2
    for y in range(N):
        row = []
        for x in range(N):
            dx, dy = x - c, y - c
            r = math.hypot(dx, dy) / c
            a = math.atan2(dy, dx)
            rays = 0.5 + 0.5 * math.cos(a * 12)
            core = max(0.0, 1.0 - r / 0.45) ** 1.5
            fall = max(0.0, 1.0 - r) ** 1.2
            alpha = min(1.0, core + fall * (0.25 + 0.55 * rays ** 3))
            row += [255, int(214 + 41 * core), int(110 + 120 * core), int(255 * alpha)]
        rows.append(row)
    png(os.path.join(HERE, "cupstartlight.png"), N, N, rows, True)


main()
