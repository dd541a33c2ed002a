#!/usr/bin/env python3
"""Writes GAMEBG (gamebg.png), the room behind the board: the back wall of a small shop in warm
wallpaper, a shop window with a striped awning, sky and the street's roofs, two pendant lamps
glowing on the wall, a warm light behind the board, and at the foot a wooden rail, panelled
wainscot, potted plants and a tiled floor. The top and bottom fifths lie under the HUD's panels,
so the detail sits in the bands the board leaves free. Drawn at 720 x 960 (the board fits the
picture's 3:4 to the screen)."""
import math, os

from pngwrite import png

HERE = os.path.dirname(os.path.abspath(__file__))
W, H = 720, 960


def mix(a, b, t):
    t = max(0.0, min(1.0, t))
    return (a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t, a[2] + (b[2] - a[2]) * t)


def smooth(e0, e1, x):
    t = max(0.0, min(1.0, (x - e0) / (e1 - e0)))
    return t * t * (3 - 2 * t)


def cover(d):
    """Coverage of a shape from its signed distance in pixels (inside < 0), one pixel of edge."""
    return max(0.0, min(1.0, 0.5 - d))


def rrect(x, y, x0, y0, x1, y1, r):
    """Signed distance to a rounded rectangle."""
    cx, cy = (x0 + x1) * 0.5, (y0 + y1) * 0.5
    hx, hy = (x1 - x0) * 0.5 - r, (y1 - y0) * 0.5 - r
    qx, qy = abs(x - cx) - hx, abs(y - cy) - hy
    return math.hypot(max(qx, 0.0), max(qy, 0.0)) + min(max(qx, qy), 0.0) - r


def ellipse(x, y, cx, cy, rx, ry, angle=0.0):
    ca, sa = math.cos(angle), math.sin(angle)
    dx, dy = x - cx, y - cy
    u, v = (dx * ca + dy * sa) / rx, (-dx * sa + dy * ca) / ry
    return (math.hypot(u, v) - 1.0) * min(rx, ry)


# Palette.
WALL_TOP, WALL_BOTTOM = (247, 222, 192), (240, 200, 164)
STRIPE = (252, 233, 208)
DOT = (233, 186, 150)
WOOD_LIGHT, WOOD, WOOD_DARK = (205, 142, 92), (170, 108, 66), (118, 70, 42)
SKY_TOP, SKY_BOTTOM = (120, 196, 238), (214, 240, 250)
ROOFS = (196, 186, 226)
ROOFS_FAR = (214, 208, 236)
AWNING_RED, AWNING_CREAM = (226, 84, 74), (255, 243, 226)
SHADE, SHADE_LIGHT = (44, 140, 134), (96, 196, 184)
CORD = (70, 48, 40)
POT, POT_DARK = (200, 104, 64), (156, 74, 46)
LEAF, LEAF_DARK = (92, 172, 92), (52, 122, 70)
TILE_A, TILE_B = (236, 226, 210), (214, 200, 180)

WIN_X0, WIN_X1, WIN_Y0, WIN_Y1 = 214, 506, 232, 440
AWN_Y0, AWN_Y1 = 186, 232
LAMPS = [(134, 296), (586, 296)]  # shade bottom centre
RAIL_Y = 640
FLOOR_Y = 792
PLANTS = [(150, 804), (570, 804)]  # pot bottom centre
LEAVES = [(-34, -112, 16, 46, -0.5), (30, -118, 15, 44, 0.45), (0, -140, 14, 50, 0.0),
          (-52, -80, 14, 38, -0.95), (50, -84, 14, 38, 0.95), (-14, -96, 12, 34, -0.2), (16, -100, 12, 34, 0.25)]


def wall(x, y):
    v = y / (H - 1)
    c = mix(WALL_TOP, WALL_BOTTOM, v)
    s = 0.5 + 0.5 * math.cos(x / 56.0 * 2 * math.pi)
    c = mix(c, STRIPE, 0.6 * smooth(0.45, 0.75, s))
    # A small diamond in the middle of every dark stripe.
    px, py = (x + 28) % 56 - 28, (y % 64) - 32
    if abs(px) + abs(py) < 5.5:
        c = mix(c, DOT, 0.5 * cover(abs(px) + abs(py) - 5.0))
    return c


def window(x, y, c):
    if not (WIN_X0 - 20 <= x <= WIN_X1 + 20 and AWN_Y0 - 10 <= y <= WIN_Y1 + 26):
        return c
    # A soft shadow under the frame, the frame, then the view.
    c = mix(c, (150, 96, 70), 0.25 * cover(rrect(x, y, WIN_X0 - 8, WIN_Y0 - 4, WIN_X1 + 8, WIN_Y1 + 22, 10) / 6.0))
    frame = rrect(x, y, WIN_X0 - 14, WIN_Y0 - 8, WIN_X1 + 14, WIN_Y1 + 14, 8)
    if frame < 1.0:
        wood = mix(WOOD_LIGHT, WOOD, (y - WIN_Y0) / (WIN_Y1 - WIN_Y0))
        c = mix(c, wood, cover(frame))
        # The sill.
        sill = rrect(x, y, WIN_X0 - 26, WIN_Y1 + 4, WIN_X1 + 26, WIN_Y1 + 22, 4)
        c = mix(c, mix(WOOD_LIGHT, WOOD_DARK, (y - WIN_Y1 - 4) / 18.0), cover(sill))
    glass = rrect(x, y, WIN_X0, WIN_Y0, WIN_X1, WIN_Y1, 4)
    if glass < 1.0:
        t = (y - WIN_Y0) / (WIN_Y1 - WIN_Y0)
        view = mix(SKY_TOP, SKY_BOTTOM, t)
        for cx, cy, rx, ry in ((280, 290, 42, 16), (312, 280, 32, 20), (344, 292, 36, 14),
                               (430, 326, 36, 13), (456, 318, 26, 16), (480, 328, 30, 11)):
            view = mix(view, (255, 255, 255), 0.9 * cover(ellipse(x, y, cx, cy, rx, ry)))
        # Far roofs, then near ones with their windows.
        far = WIN_Y1 - 52 - 18 * math.sin(x / 23.0) ** 2 - (14 if (x // 47) % 2 else 0)
        if y > far:
            view = mix(view, ROOFS_FAR, 0.9)
        near = WIN_Y1 - 30 - (26 if (x // 61) % 3 == 1 else 8 if (x // 61) % 3 == 2 else 0)
        if y > near:
            view = ROOFS
            if (x % 22) in range(6, 14) and (int(y - near) % 18) in range(5, 12):
                view = (250, 236, 170)
        # A sheen across the glass.
        sheen = abs((x - WIN_X0) - (y - WIN_Y0) * 0.8 - 60)
        view = mix(view, (255, 255, 255), 0.22 * (1 - smooth(0, 22, sheen)))
        c = mix(c, view, cover(glass))
        # Muntins: a cross of wood.
        mx, my = (WIN_X0 + WIN_X1) * 0.5, WIN_Y0 + (WIN_Y1 - WIN_Y0) * 0.42
        bar = min(abs(x - mx) - 4.0, abs(y - my) - 4.0)
        if glass < 0:
            c = mix(c, WOOD, cover(bar))
    # The awning: stripes with a scalloped edge.
    if AWN_Y0 - 10 <= y <= AWN_Y1 + 16 and WIN_X0 - 34 <= x <= WIN_X1 + 34:
        stripe = AWNING_RED if int((x - WIN_X0 + 34) // 38) % 2 == 0 else AWNING_CREAM
        shade = mix(stripe, (0, 0, 0), 0.12 * (y - AWN_Y0) / (AWN_Y1 - AWN_Y0))
        body = rrect(x, y, WIN_X0 - 30, AWN_Y0 - 6, WIN_X1 + 30, AWN_Y1, 4)
        k = (x - WIN_X0 + 30) % 38 - 19
        scallop = math.hypot(k, y - AWN_Y1) - 19 if y > AWN_Y1 else 1e9
        d = min(body, scallop if WIN_X0 - 30 <= x <= WIN_X1 + 30 else 1e9)
        c = mix(c, (140, 80, 60), 0.22 * cover(min(body, scallop) / 3.0 - 2.0))
        c = mix(c, shade, cover(d))
    return c


def lamps(x, y, c):
    for lx, ly in LAMPS:
        # The warm light the bulb throws on the wall.
        d = math.hypot(x - lx, (y - ly - 20) * 0.8)
        c = mix(c, (255, 244, 214), 0.5 * (1 - smooth(0, 190, d)))
        if abs(x - lx) < 60 and y < ly + 40:
            if y < ly - 46:
                c = mix(c, CORD, cover(abs(x - lx) - 1.5))
            # The shade: a trapezoid, wider at the bottom, its rim lighter.
            if ly - 50 <= y <= ly + 2:
                t = (y - (ly - 50)) / 52.0
                half = 16 + 34 * t
                edge = abs(x - lx) - half
                col = mix(SHADE_LIGHT, SHADE, 0.3 + 0.7 * abs(x - lx) / max(half, 1))
                c = mix(c, col, cover(edge))
            bulb = math.hypot(x - lx, y - ly - 4) - 11
            c = mix(c, (255, 250, 220), cover(bulb))
    return c


def foot(x, y, c):
    if y >= RAIL_Y:
        if y < RAIL_Y + 18:
            t = (y - RAIL_Y) / 18.0
            c = mix(WOOD_LIGHT, WOOD_DARK, t * t)
            if y < RAIL_Y + 2:
                c = WOOD_DARK
        elif y < FLOOR_Y:
            t = (y - RAIL_Y) / (FLOOR_Y - RAIL_Y)
            c = mix(WOOD, mix(WOOD, WOOD_DARK, 0.5), t)
            px = x % 120
            panel = rrect(px, y, 14, RAIL_Y + 34, 106, FLOOR_Y - 26, 6)
            c = mix(c, mix(c, WOOD_LIGHT, 0.45), cover(panel + 4))
            c = mix(c, WOOD_DARK, 0.6 * cover(abs(panel + 2) - 1.2))
        else:
            # Tiles in perspective: rows get taller toward the viewer.
            depth = (y - FLOOR_Y) / (H - FLOOR_Y)
            row = int(math.sqrt(depth) * 6)
            col = int((x - W / 2) / (60 + 60 * depth) + 100)
            c = TILE_A if (row + col) % 2 == 0 else TILE_B
            c = mix(c, (120, 80, 60), 0.25 * (1 - depth))
    # The wall's shadow just above the rail.
    if RAIL_Y - 14 <= y < RAIL_Y:
        c = mix(c, (150, 96, 70), 0.2 * smooth(RAIL_Y - 14, RAIL_Y, y))
    return c


def plants(x, y, c):
    for px, py in PLANTS:
        if abs(x - px) > 100 or y < py - 240 or y > py + 16:
            continue
        # Floor shadow, leaves behind the pot, the pot.
        c = mix(c, (90, 50, 40), 0.3 * cover(ellipse(x, y, px, py + 2, 58, 10) / 4.0))
        for dx, dy, rx, ry, a in LEAVES:
            leaf = ellipse(x, y, px + dx, py - 56 + dy + ry, rx, ry, a)
            if leaf < 1.0:
                vein = abs((x - px - dx) * math.cos(a) + (y - (py - 56 + dy + ry)) * math.sin(a))
                col = mix(LEAF, LEAF_DARK, 0.5 + 0.5 * math.sin(a * 3 + dx))
                col = mix(col, LEAF_DARK, 0.5 * (1 - smooth(0, 2.5, vein)))
                c = mix(c, col, cover(leaf))
        t = (y - (py - 62)) / 62.0
        half = 44 - 10 * max(0.0, t)
        pot = max(abs(x - px) - half, (py - 62) - y, y - py)
        col = mix(POT, POT_DARK, 0.35 + 0.65 * abs(x - px) / 50.0)
        c = mix(c, col, cover(pot))
        rim = rrect(x, y, px - 50, py - 70, px + 50, py - 54, 4)
        c = mix(c, mix(POT, (255, 200, 170), 0.25), cover(rim))
    return c


rows = []
for y in range(H):
    row = []
    for x in range(W):
        c = wall(x, y)
        # A warm light behind the board.
        d = math.hypot((x - W / 2) / 420.0, (y - 540) / 330.0)
        c = mix(c, (255, 246, 226), 0.42 * (1 - smooth(0.0, 1.0, d)))
        c = lamps(x, y, c)
        c = window(x, y, c)
        c = foot(x, y, c)
        c = plants(x, y, c)
        # A gentle vignette toward the corners.
        dx, dy = (x - W / 2) / (W / 2), (y - H / 2) / (H / 2)
        c = mix(c, (110, 62, 52), 0.22 * smooth(0.7, 1.6, math.hypot(dx, dy)))
        row += [int(round(ch)) for ch in c]
    rows.append(row)
png(os.path.join(HERE, "gamebg.png"), W, H, rows, alpha=False)
