#!/usr/bin/env python3
"""Writes the space mission's three stage pictures (spacemissiontopbg1-3.png), shown behind the top of
its race view: a night sky from deep blue to violet with stars, and the stage's planet on the right
(the grey Moon with craters, red Mars, Saturn with its ring). Drawn at half the design size
(540 x 310) and stretched by the view."""
import math, os, random

from pngwrite import png

HERE = os.path.dirname(os.path.abspath(__file__))
W, H = 540, 310


def mix(a, b, t):
    t = max(0.0, min(1.0, t))
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(3))


def smooth(e0, e1, x):
    t = max(0.0, min(1.0, (x - e0) / (e1 - e0)))
    return t * t * (3 - 2 * t)


PLANETS = {
    1: dict(light=(236, 238, 246), dark=(120, 126, 150), craters=[(-20, -14, 12), (16, 10, 9), (-6, 22, 7), (22, -20, 6)], ring=False),
    2: dict(light=(255, 150, 110), dark=(150, 50, 40), craters=[(-16, 8, 8), (12, -16, 6)], ring=False),
    3: dict(light=(252, 226, 160), dark=(170, 120, 70), craters=[], ring=True),
}


def draw(stage):
    rnd = random.Random(stage * 7919)
    stars = [(rnd.uniform(0, W), rnd.uniform(0, H), rnd.uniform(0.6, 1.8)) for _ in range(140)]
    p = PLANETS[stage]
    cx, cy, r = 440.0, 150.0, 78.0
    rows = []
    for y in range(H):
        row = []
        sky = mix((18, 20, 64), (70, 36, 110), y / (H - 1))
        for x in range(W):
            c = sky
            # Saturn's ring behind the planet.
            if p["ring"]:
                dx, dy = (x - cx), (y - cy) * 3.2
                d = math.hypot(dx, dy)
                if 100 < d < 150 and y < cy:
                    c = mix(c, (230, 200, 150), 0.85 * smooth(100, 108, d) * (1 - smooth(142, 150, d)))
            dx, dy = x - cx, y - cy
            d = math.hypot(dx, dy)
            if d < r + 1.5:
                shade = smooth(-r, r, (dx + dy) * 0.7)
                pc = mix(p["light"], p["dark"], shade)
                for (ox, oy, cr) in p["craters"]:
                    k = math.hypot(dx - ox * 2.2, dy - oy * 2.2)
                    if k < cr * 2.2:
                        pc = mix(pc, p["dark"], 0.35 * (1 - smooth(cr * 1.6, cr * 2.2, k)))
                if stage == 3:
                    band = 0.5 + 0.5 * math.sin(dy / 9.0)
                    pc = mix(pc, (210, 160, 100), 0.25 * band)
                edge = 1 - smooth(r - 1.5, r + 1.5, d)
                c = mix(c, pc, edge)
            elif d < r + 18:
                c = mix(c, (150, 140, 220), 0.25 * (1 - smooth(r, r + 18, d)))
            if p["ring"]:
                dx2, dy2 = (x - cx), (y - cy) * 3.2
                d2 = math.hypot(dx2, dy2)
                if 100 < d2 < 150 and y >= cy:
                    c = mix(c, (236, 208, 160), 0.9 * smooth(100, 108, d2) * (1 - smooth(142, 150, d2)))
            row.append(c)
        rows.append(row)
    for (sx, sy, sr) in stars:
        if math.hypot(sx - cx, sy - cy) < r + 20:
            continue
        for yy in range(int(sy - 3), int(sy + 4)):
            for xx in range(int(sx - 3), int(sx + 4)):
                if 0 <= xx < W and 0 <= yy < H:
                    k = math.hypot(xx - sx, yy - sy)
                    if k < sr + 1:
                        rows[yy][xx] = mix(rows[yy][xx], (255, 255, 240), 1 - smooth(sr - 0.5, sr + 1, k))
    out = [[int(round(v)) for c in row for v in c] for row in rows]
    png(os.path.join(HERE, "spacemissiontopbg%d.png" % stage), W, H, out, False)


for s in (1, 2, 3):
    draw(s)
