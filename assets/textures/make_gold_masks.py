#!/usr/bin/env python3
"""Writes the gold coat masks GOLDMASK1-4 (white = gold): level 4 coats the whole goods, each lower
level leaves more of it bare from the top down, with a wavy edge."""
import math, os

from pngwrite import png

HERE = os.path.dirname(os.path.abspath(__file__))

N = 64
for level in range(1, 5):
    rows = []
    for y in range(N):  # rows top first; v = 1 at the top
        v = 1.0 - (y + 0.5) / N
        row = []
        for x in range(N):
            u = (x + 0.5) / N
            edge = level / 4.0 + 0.06 * math.sin(u * 14.0 + level)
            c = 255 if level == 4 or v < edge else 0
            row += [c, c, c, 255]
        rows.append(row)
    png(os.path.join(HERE, "goldmask%d.png" % level), N, N, rows, alpha=True)
