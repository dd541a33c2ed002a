#!/usr/bin/env python3
"""Writes the home page's own art in the sprite set's palette and stroke (make_sprites.py):
  ui_home_scene      the shop the home page stands in (1080 x 1540 design units, from under the top
                     bar to the tab bar): a striped awning, a back wall of shelves with goods and
                     the shop's sign, hanging lamps, plants and the counter the play button stands on;
  ui_icon_lava_entry the lava climb's entry: a volcano with a flag on its top and lava on its sides.
Run it after changing a drawing:  python3 assets/sprites/make_home_art.py
"""
import math
import random

from make_sprites import INK, P, S, WHITE, Defs, gloss, star_points, write

# ---- the lava climb's entry icon (128 box) ----


def lava_entry():
    d = Defs()
    rock = d.lin([(0, "#8a6a5c"), (0.5, "#5e4038"), (1, "#3d2824")])
    lava = d.lin([(0, "#ffe066"), (0.5, "#ff8a2a"), (1, "#e8414e")])
    sky = d.rad([(0, "#ffb35c", 0.9), (1, "#ffb35c", 0)], 0.5, 0.6, 0.55)
    b = f'<circle cx="64" cy="70" r="56" fill="{sky}"/>'
    # The mountain, its crater and the lava running down from it.
    b += f'<path d="M8,116 L46,44 C52,36 76,36 82,44 L120,116 Z" fill="{rock}" {S()}/>'
    b += (f'<path d="M48,44 C56,50 72,50 80,44 C78,56 86,62 82,74 C76,66 74,84 68,92 C64,80 60,70 56,80 '
          f'C52,70 46,64 48,44 Z" fill="{lava}" {S(4)}/>')
    b += f'<ellipse cx="64" cy="43" rx="17" ry="6" fill="{lava}" {S(4)}/>'
    # Steps cut into the side: the climb.
    for x, y in ((30, 100), (44, 84), (92, 96)):
        b += f'<rect x="{x - 8}" y="{y}" width="16" height="6" rx="2" fill="#b58a74" stroke="{INK}" stroke-width="3"/>'
    # The flag on the top.
    b += f'<path d="M64,40 L64,10" stroke="{INK}" stroke-width="5" stroke-linecap="round"/>'
    b += f'<path d="M64,10 L90,17 L64,26 Z" fill="{d.tone("gold")}" {S(4)}/>'
    b += f'<path d="M12,116 L116,116" stroke="{INK}" stroke-width="6" stroke-linecap="round"/>'
    b += gloss(40, 70, 8, 4, -60, 0.35)
    return d, b


# ---- the home page's scene (1080 x 1240, design units) ----

W, H = 1080, 1540
GOODS = ["red", "blue", "green", "purple", "pink", "orange", "teal", "gold"]


def jar(d, x, y, w, h, tone):
    """A jar of sweets standing on y (its foot), centred on x."""
    hi, mid, lo = P[tone]
    b = f'<rect x="{x - w / 2}" y="{y - h}" width="{w}" height="{h}" rx="{w * 0.28}" fill="{d.tone(tone)}" {S(4)}/>'
    b += f'<rect x="{x - w * 0.36}" y="{y - h - 9}" width="{w * 0.72}" height="12" rx="4" fill="{P["wood"][1]}" {S(4)}/>'
    b += f'<rect x="{x - w * 0.3}" y="{y - h * 0.62}" width="{w * 0.6}" height="{h * 0.3}" rx="5" fill="{WHITE}" opacity="0.85"/>'
    b += gloss(x - w * 0.22, y - h * 0.75, w * 0.09, h * 0.14, -10, 0.5)
    return b


def box(d, x, y, w, h, tone):
    b = f'<rect x="{x - w / 2}" y="{y - h}" width="{w}" height="{h}" rx="6" fill="{d.tone(tone)}" {S(4)}/>'
    b += f'<rect x="{x - w / 2 + 6}" y="{y - h + 8}" width="{w - 12}" height="{h * 0.22}" rx="3" fill="{WHITE}" opacity="0.45"/>'
    return b


def bottle(d, x, y, w, h, tone):
    b = (f'<path d="M{x - w / 2},{y} L{x - w / 2},{y - h * 0.55} C{x - w / 2},{y - h * 0.7} {x - w * 0.18},{y - h * 0.72} '
         f'{x - w * 0.18},{y - h * 0.85} L{x - w * 0.18},{y - h} L{x + w * 0.18},{y - h} L{x + w * 0.18},{y - h * 0.85} '
         f'C{x + w * 0.18},{y - h * 0.72} {x + w / 2},{y - h * 0.7} {x + w / 2},{y - h * 0.55} L{x + w / 2},{y} Z" '
         f'fill="{d.tone(tone)}" {S(4)}/>')
    b += f'<rect x="{x - w * 0.36}" y="{y - h * 0.45}" width="{w * 0.72}" height="{h * 0.22}" rx="3" fill="{WHITE}" opacity="0.8"/>'
    return b


def shelf(d, x0, x1, y, rng):
    """A wooden board from x0 to x1 at y, stocked with goods."""
    b = ""
    x = x0 + 26
    while True:
        kind = rng.choice(("jar", "box", "bottle"))
        tone = rng.choice(GOODS)
        if kind == "jar":
            w, h = rng.choice(((46, 58), (54, 66)))
        elif kind == "box":
            w, h = rng.choice(((58, 46), (50, 70)))
        else:
            w, h = 34, rng.choice((74, 84))
        if x + w > x1 - 20:
            break
        draw = {"jar": jar, "box": box, "bottle": bottle}[kind]
        b += draw(d, x + w / 2, y, w, h, tone)
        x += w + rng.choice((8, 12, 16))
    b += f'<rect x="{x0}" y="{y}" width="{x1 - x0}" height="22" rx="6" fill="{d.tone("wood")}" {S(5)}/>'
    b += f'<rect x="{x0 + 8}" y="{y + 22}" width="{x1 - x0 - 16}" height="10" fill="{P["wood"][2]}" opacity="0.45"/>'
    return b


def lamp(d, x, y, glow):
    b = f'<path d="M{x},0 L{x},{y - 30}" stroke="{INK}" stroke-width="5"/>'
    b += f'<circle cx="{x}" cy="{y + 10}" r="120" fill="{glow}"/>'
    b += f'<path d="M{x - 48},{y + 18} C{x - 44},{y - 30} {x + 44},{y - 30} {x + 48},{y + 18} Z" fill="{d.tone("teal")}" {S(5)}/>'
    b += f'<ellipse cx="{x}" cy="{y + 22}" rx="18" ry="10" fill="#fff6c9" {S(4)}/>'
    return b


def plant(d, x, y, s=1.0):
    b = ""
    for a, l in ((-40, 70), (-12, 88), (16, 80), (42, 64)):
        r = math.radians(a - 90)
        tx, ty = x + math.cos(r) * l * s, y - 40 * s + math.sin(r) * l * s
        cx, cy = x + math.cos(r) * l * 0.5 * s - 14 * s, y - 40 * s + math.sin(r) * l * 0.5 * s
        b += f'<path d="M{x},{y - 40 * s} Q{cx},{cy} {tx},{ty} Q{cx + 28 * s},{cy + 10 * s} {x},{y - 40 * s} Z" fill="{d.tone("green")}" {S(4)}/>'
    b += (f'<path d="M{x - 36 * s},{y - 46 * s} L{x + 36 * s},{y - 46 * s} L{x + 28 * s},{y} L{x - 28 * s},{y} Z" '
          f'fill="{d.tone("orange")}" {S(5)}/>')
    return b


def home_scene():
    """The scene in design units: its top under the top bar (design y 180), its foot at the tab bar."""
    rng = random.Random(7)
    d = Defs()
    wall = d.lin([(0, "#fff2df"), (1, "#ffd9bd")])
    glow = d.rad([(0, "#fff7d6", 0.8), (1, "#fff7d6", 0)])
    b = f'<rect x="0" y="0" width="{W}" height="{H}" fill="{wall}"/>'
    # Wallpaper: soft vertical stripes and a scatter of small stars.
    for i in range(0, W, 72):
        b += f'<rect x="{i}" y="0" width="36" height="{H}" fill="#ffffff" opacity="0.22"/>'
    for _ in range(30):
        x, y = rng.uniform(20, W - 20), rng.uniform(180, 1100)
        b += f'<polygon points="{star_points(x, y, 9, 4)}" fill="#ffffff" opacity="0.6"/>'
    # Lamps over the shelves.
    for x in (360, 720):
        b += lamp(d, x, 200, glow)
    # The shelf unit on the back wall, between the entry columns.
    ux0, ux1, uy0, uy1 = 236, 844, 290, 1000
    b += f'<rect x="{ux0 - 24}" y="{uy0 - 24}" width="{ux1 - ux0 + 48}" height="{uy1 - uy0 + 48}" rx="20" fill="{d.tone("wood")}" {S(6)}/>'
    b += f'<rect x="{ux0}" y="{uy0}" width="{ux1 - ux0}" height="{uy1 - uy0}" rx="8" fill="#fbe3c8" {S(4)}/>'
    b += f'<rect x="{ux0}" y="{uy0}" width="{ux1 - ux0}" height="40" rx="8" fill="#f3cfa9"/>'
    for y in (440, 620, 800, 975):
        b += shelf(d, ux0, ux1, y, rng)
    # The shop's sign on top of the unit.
    b += f'<rect x="420" y="226" width="240" height="70" rx="22" fill="{d.tone("purple")}" {S(6)}/>'
    b += f'<polygon points="{star_points(540, 261, 24, 11)}" fill="{d.tone("gold")}" {S(4)}/>'
    for x in (470, 610):
        b += f'<circle cx="{x}" cy="261" r="9" fill="{P["gold"][0]}" {S(3)}/>'
    # The awning across the top.
    stripes = 12
    sw = W / stripes
    for i in range(stripes):
        tone = "red" if i % 2 == 0 else "cream"
        x = i * sw
        b += (f'<path d="M{x},0 L{x + sw},0 L{x + sw},110 C{x + sw * 0.75},146 {x + sw * 0.25},146 {x},110 Z" '
              f'fill="{P[tone][1]}" {S(5)}/>')
    b += f'<rect x="-10" y="0" width="{W + 20}" height="24" fill="{P["red"][2]}"/>'
    # The floor, and the counter the play button stands on.
    floor_y, top_y = 1090, 1180
    b += f'<rect x="0" y="{floor_y}" width="{W}" height="{H - floor_y}" fill="{d.lin([(0, "#d9a37a"), (1, "#a86f4c")])}"/>'
    for i in range(0, W + 160, 120):
        b += f'<path d="M{i},{floor_y} L{i - 80},{H}" stroke="#9a6444" stroke-width="4" opacity="0.45"/>'
    b += f'<rect x="40" y="{top_y}" width="{W - 80}" height="56" rx="16" fill="{d.tone("wood")}" {S(6)}/>'
    b += f'<rect x="70" y="{top_y + 52}" width="{W - 140}" height="{H - top_y - 52 + 20}" rx="10" fill="{P["wood"][1]}" {S(6)}/>'
    for i in range(4):
        pw = (W - 220) / 4
        x = 110 + i * pw
        b += f'<rect x="{x}" y="{top_y + 86}" width="{pw - 30}" height="{H - top_y - 110}" rx="12" fill="{P["wood"][0]}" opacity="0.5" {S(4)}/>'
    # Plants on top of the shelf unit, beside the sign (the entry columns stand over the counter's ends).
    b += plant(d, 268, uy0 - 22, 0.8)
    b += plant(d, W - 268, uy0 - 22, 0.8)
    return d, b, W, H


def main():
    d, b = lava_entry()
    write("ui_icon_lava_entry", b, 128, 128, None, None, str(d))
    d, b, w, h = home_scene()
    # Rasterised at half the design size (as the wall picture), shown at the design size.
    write("ui_home_scene", b, w // 2, h // 2, (0, 0, w, h), None, str(d))


if __name__ == "__main__":
    main()
