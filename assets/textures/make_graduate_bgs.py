#!/usr/bin/env python3
"""Writes the graduate rounds' backgrounds: graduatebg.png (the invitation: a night sky from deep
blue to violet with stars and a warm glow behind the crown) and graduaterankbg.png (the
leaderboard's header: violet to plum with faint stars). Drawn small and stretched by the views."""
import math, os, random

from pngwrite import png

HERE = os.path.dirname(os.path.abspath(__file__))


def mix(a, b, t):
    t = max(0.0, min(1.0, t))
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(3))


def sky(name, w, h, top, bottom, glow, seed):
    rnd = random.Random(seed)
    stars = [(rnd.random() * w, rnd.random() * h, rnd.random() * 1.2 + 0.4) for _ in range(w * h // 900)]
    rows = []
    for y in range(h):
        row = []
        for x in range(w):
            c = mix(top, bottom, y / (h - 1))
            if glow:
                gx, gy, gr = glow
                d = math.hypot(x - gx * w, y - gy * h) / (gr * w)
                c = mix(c, (255, 200, 110), max(0.0, 1 - d) ** 2 * 0.6)
            row += [int(c[0]), int(c[1]), int(c[2])]
        rows.append(row)
    for sx, sy, r in stars:
        for y in range(int(sy - 2), int(sy + 3)):
            for x in range(int(sx - 2), int(sx + 3)):
                if 0 <= x < w and 0 <= y < h:
                    k = max(0.0, 1 - math.hypot(x - sx, y - sy) / (r + 0.5))
                    for i in range(3):
                        rows[y][x * 3 + i] = int(rows[y][x * 3 + i] + (255 - rows[y][x * 3 + i]) * k * 0.8)
    png(os.path.join(HERE, name + ".png"), w, h, rows, False)


sky("graduatebg", 270, 480, (24, 30, 86), (96, 52, 140), (0.5, 0.28, 0.45), 7)
sky("graduaterankbg", 270, 90, (92, 62, 170), (70, 40, 120), None, 11)
