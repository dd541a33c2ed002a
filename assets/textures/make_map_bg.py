#!/usr/bin/env python3
"""Writes MAPBG (mapbg.png), the picture behind a level on desktop builds: a shop wall in warm pastel
stripes lit from above, a wooden rail and a panelled dado at the foot, and a few soft lights. It is
drawn at half the design size (540 x 960) and scaled up by the view."""
import math, os

from pngwrite import png

HERE = os.path.dirname(os.path.abspath(__file__))
W, H = 540, 960


def mix(a, b, t):
    t = max(0.0, min(1.0, t))
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(3))


def smooth(e0, e1, x):
    t = max(0.0, min(1.0, (x - e0) / (e1 - e0)))
    return t * t * (3 - 2 * t)


WALL_TOP, WALL_BOTTOM = (255, 236, 214), (250, 205, 178)
STRIPE = (255, 246, 232)
RAIL_LIGHT, RAIL_DARK = (214, 150, 96), (150, 92, 52)
DADO_TOP, DADO_BOTTOM = (196, 128, 98), (150, 92, 80)
PANEL_EDGE = (128, 76, 66)
LIGHTS = [(90, 170, 70), (430, 120, 90), (300, 330, 55), (60, 520, 45), (480, 470, 60)]  # x, y, radius

RAIL_Y, RAIL_H = 690, 26  # rows from the top
rows = []
for y in range(H):
    row = []
    v = y / (H - 1)
    wall = mix(WALL_TOP, WALL_BOTTOM, v)
    for x in range(W):
        if y < RAIL_Y:
            c = wall
            # Soft-edged vertical stripes, 36 px apart.
            s = 0.5 + 0.5 * math.cos((x / 36.0) * 2 * math.pi)
            c = mix(c, STRIPE, 0.55 * smooth(0.55, 0.8, s))
            # Lights from the ceiling: a glow down the middle, fading with height.
            glow = math.exp(-((x - W / 2) / 260.0) ** 2) * (1 - v) * 0.35
            c = mix(c, (255, 252, 240), glow)
            for lx, ly, r in LIGHTS:
                d = math.hypot(x - lx, y - ly) / r
                if d < 1.6:
                    c = mix(c, (255, 255, 250), 0.45 * (1 - smooth(0.0, 1.6, d)))
        elif y < RAIL_Y + RAIL_H:
            t = (y - RAIL_Y) / RAIL_H
            c = mix(RAIL_LIGHT, RAIL_DARK, t * t)
            if y == RAIL_Y or y == RAIL_Y + RAIL_H - 1:
                c = PANEL_EDGE
        else:
            t = (y - RAIL_Y - RAIL_H) / (H - RAIL_Y - RAIL_H)
            c = mix(DADO_TOP, DADO_BOTTOM, t)
            # Panels 135 px wide with a bevelled frame.
            px, py = x % 135, y - RAIL_Y - RAIL_H
            inner = 14 <= px <= 121 and 22 <= py <= H - RAIL_Y - RAIL_H - 26
            if inner:
                edge = min(px - 14, 121 - px, py - 22, H - RAIL_Y - RAIL_H - 26 - py)
                c = mix(c, (214, 146, 114), 0.35) if edge > 3 else PANEL_EDGE
        # A gentle vignette toward the corners.
        dx, dy = (x - W / 2) / (W / 2), (y - H / 2) / (H / 2)
        c = mix(c, (120, 70, 60), 0.18 * smooth(0.6, 1.5, math.hypot(dx, dy)))
        row += [int(round(ch)) for ch in c]
    rows.append(row)
png(os.path.join(HERE, "mapbg.png"), W, H, rows, alpha=False)
