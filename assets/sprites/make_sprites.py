#!/usr/bin/env python3
"""Writes the SVG sources of the sprite set (assets/sprites/**/*.svg) in one palette and one stroke
style (docs/assets.md). The SVG files are the sources the packer rasterises; this script is how they
were made, run it again after changing a drawing:  python3 assets/sprites/make_sprites.py

Every icon is drawn in a 128 x 128 box (8 px margin) and written at the size it is shown at; larger
variants ("_big") are the same drawing at a larger size.
"""
import math
import os

HERE = os.path.dirname(os.path.abspath(__file__))

# ---- palette (docs/assets.md) ----
INK = "#3b2648"          # every outline
INK_W = 6                # outline width at 128 px
P = {
    "gold": ("#ffe066", "#f5a524", "#b86e00"),
    "red": ("#ff7a7a", "#e8414e", "#a3203a"),
    "blue": ("#7cc4ff", "#3a8bef", "#1f4fa8"),
    "green": ("#8ce36b", "#3fb54a", "#1f7a37"),
    "purple": ("#c69cff", "#8a55e6", "#5a2fb0"),
    "pink": ("#ffb3d9", "#ff6fae", "#c73c7f"),
    "orange": ("#ffb35c", "#ff8a2a", "#c25a0c"),
    "teal": ("#7ff0de", "#25c2b0", "#128276"),
    "cream": ("#fffaf0", "#ffe9c2", "#e0b979"),
    "wood": ("#e5a865", "#c07a3a", "#7f4a1c"),
    "steel": ("#eef3f8", "#b3c0cf", "#6f7f93"),
    "ice": ("#e8fbff", "#9fe6ff", "#4fb6e6"),
    "skin1": ("#ffe0c4", "#ffcba4", "#e39d6f"),
    "skin2": ("#f3c38f", "#dfa16a", "#b0703e"),
    "skin3": ("#c98a5a", "#a86b3d", "#7a4a26"),
    "bronze": ("#f2b27a", "#cd7f32", "#8a4f1a"),
    "silver": ("#ffffff", "#c9d3de", "#7d8a99"),
}
WHITE = "#ffffff"

written = []


def write(rel, body, w=128, h=128, vb=None, border=None, defs=""):
    vb = vb or (0, 0, 128, 128)
    b = f' data-border="{border}"' if border is not None else ""
    svg = (f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" '
           f'viewBox="{vb[0]} {vb[1]} {vb[2]} {vb[3]}"{b}>\n')
    if defs:
        svg += f"<defs>{defs}</defs>\n"
    svg += body + "\n</svg>\n"
    path = os.path.join(HERE, rel + ".svg")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        f.write(svg)
    written.append(rel)


class Defs:
    """Gradients of one file."""

    def __init__(self):
        self.items = []
        self.n = 0

    def lin(self, colours, x1=0, y1=0, x2=0, y2=1):
        self.n += 1
        gid = f"g{self.n}"
        stops = "".join(f'<stop offset="{o}" stop-color="{c}"/>' for o, c in colours)
        self.items.append(f'<linearGradient id="{gid}" x1="{x1}" y1="{y1}" x2="{x2}" y2="{y2}">{stops}</linearGradient>')
        return f"url(#{gid})"

    def tone(self, name):
        hi, mid, lo = P[name]
        return self.lin([(0, hi), (0.45, mid), (1, lo)])

    def rad(self, colours, cx=0.5, cy=0.5, r=0.5):
        self.n += 1
        gid = f"g{self.n}"
        stops = "".join(f'<stop offset="{o}" stop-color="{c}" stop-opacity="{a}"/>' for o, c, a in colours)
        self.items.append(f'<radialGradient id="{gid}" cx="{cx}" cy="{cy}" r="{r}">{stops}</radialGradient>')
        return f"url(#{gid})"

    def __str__(self):
        return "".join(self.items)


def S(w=INK_W):
    return f'stroke="{INK}" stroke-width="{w}" stroke-linejoin="round" stroke-linecap="round"'


def gloss(cx, cy, rx, ry, rot=-30, op=0.55):
    return f'<ellipse cx="{cx}" cy="{cy}" rx="{rx}" ry="{ry}" fill="#fff" opacity="{op}" transform="rotate({rot} {cx} {cy})"/>'


def star_points(cx, cy, ro, ri, n=5, rot=-90):
    pts = []
    for i in range(2 * n):
        r = ro if i % 2 == 0 else ri
        a = math.radians(rot + i * 180 / n)
        pts.append(f"{cx + r * math.cos(a):.1f},{cy + r * math.sin(a):.1f}")
    return " ".join(pts)


def star(d, cx=64, cy=66, ro=54, ri=24, tone="gold", w=INK_W):
    return (f'<polygon points="{star_points(cx, cy, ro, ri)}" fill="{d.tone(tone)}" {S(w)}/>'
            + gloss(cx - ro * 0.28, cy - ro * 0.35, ro * 0.22, ro * 0.12, -35, 0.6))


def heart_path(cx, cy, s):
    # A heart about 2s wide, its top lobes at cy - 0.55 s, its point at cy + 0.95 s.
    return (f"M{cx},{cy + 0.95 * s} C{cx - 0.4 * s},{cy + 0.6 * s} {cx - 1.0 * s},{cy + 0.25 * s} {cx - 1.0 * s},{cy - 0.25 * s} "
            f"C{cx - 1.0 * s},{cy - 0.75 * s} {cx - 0.3 * s},{cy - 0.9 * s} {cx},{cy - 0.45 * s} "
            f"C{cx + 0.3 * s},{cy - 0.9 * s} {cx + 1.0 * s},{cy - 0.75 * s} {cx + 1.0 * s},{cy - 0.25 * s} "
            f"C{cx + 1.0 * s},{cy + 0.25 * s} {cx + 0.4 * s},{cy + 0.6 * s} {cx},{cy + 0.95 * s} Z")


# ---- icons (each returns (defs, body) in the 128 box) ----

def coin():
    d = Defs()
    b = (f'<circle cx="64" cy="64" r="54" fill="{d.tone("gold")}" {S()}/>'
         f'<circle cx="64" cy="64" r="38" fill="none" stroke="{P["gold"][2]}" stroke-width="5" opacity="0.7"/>'
         f'<polygon points="{star_points(64, 66, 24, 11)}" fill="{P["gold"][0]}" stroke="{P["gold"][2]}" stroke-width="4" stroke-linejoin="round"/>'
         + gloss(42, 38, 14, 8))
    return d, b


def life(infinity=False):
    d = Defs()
    b = f'<path d="{heart_path(64, 62, 54)}" fill="{d.tone("red")}" {S()}/>' + gloss(38, 42, 13, 8)
    if infinity:
        b += (f'<path d="M40,64 C40,50 58,50 64,64 C70,78 88,78 88,64 C88,50 70,50 64,64 C58,78 40,78 40,64 Z" '
              f'fill="none" stroke="{WHITE}" stroke-width="9" stroke-linejoin="round"/>'
              f'<path d="M40,64 C40,50 58,50 64,64 C70,78 88,78 88,64 C88,50 70,50 64,64 C58,78 40,78 40,64 Z" '
              f'fill="none" stroke="{INK}" stroke-width="3"/>')
    return d, b


def star_single():
    d = Defs()
    return d, star(d)


def magnifier():
    d = Defs()
    b = (f'<path d="M78,80 L108,110" stroke="{INK}" stroke-width="24" stroke-linecap="round"/>'
         f'<path d="M78,80 L108,110" stroke="{P["wood"][1]}" stroke-width="12" stroke-linecap="round"/>'
         f'<circle cx="54" cy="54" r="38" fill="{d.tone("steel")}" {S()}/>'
         f'<circle cx="54" cy="54" r="26" fill="{d.lin([(0, "#e9fbff"), (1, "#8fd7f5")])}" stroke="{P["steel"][2]}" stroke-width="4"/>'
         + gloss(44, 44, 10, 6, -40, 0.8))
    return d, b


def magic_wand():
    d = Defs()
    b = (f'<path d="M26,106 L80,52" stroke="{INK}" stroke-width="20" stroke-linecap="round"/>'
         f'<path d="M26,106 L80,52" stroke="{P["purple"][1]}" stroke-width="10" stroke-linecap="round"/>'
         f'<path d="M30,102 L42,90" stroke="{WHITE}" stroke-width="10" stroke-linecap="round"/>'
         + star(d, 86, 44, 34, 15, "gold", 5)
         + f'<path d="M24,30 l4,-10 l4,10 l10,4 l-10,4 l-4,10 l-4,-10 l-10,-4 Z" fill="{P["gold"][0]}" {S(3)}/>'
         + f'<path d="M104,92 l3,-7 l3,7 l7,3 l-7,3 l-3,7 l-3,-7 l-7,-3 Z" fill="{P["gold"][0]}" {S(3)}/>')
    return d, b


def shuffle():
    d = Defs()
    arrow = ("M20,44 L72,44 L72,28 L106,56 L72,84 L72,68 L20,68 Z")
    b = (f'<path d="M20,46 C52,46 60,86 92,86" fill="none" stroke="{INK}" stroke-width="22" stroke-linecap="round"/>'
         f'<path d="M20,86 C52,86 60,46 92,46" fill="none" stroke="{INK}" stroke-width="22" stroke-linecap="round"/>'
         f'<path d="M20,46 C52,46 60,86 92,86" fill="none" stroke="{P["teal"][1]}" stroke-width="11" stroke-linecap="round"/>'
         f'<path d="M20,86 C52,86 60,46 92,46" fill="none" stroke="{P["orange"][1]}" stroke-width="11" stroke-linecap="round"/>'
         f'<polygon points="88,30 114,46 88,62" fill="{P["orange"][1]}" {S(5)}/>'
         f'<polygon points="88,70 114,86 88,102" fill="{P["teal"][1]}" {S(5)}/>')
    return d, b


def snowflake(cx, cy, r, colour=WHITE, w=7):
    out = ""
    for i in range(3):
        a = math.radians(i * 60)
        dx, dy = r * math.cos(a), r * math.sin(a)
        out += f'<path d="M{cx - dx:.1f},{cy - dy:.1f} L{cx + dx:.1f},{cy + dy:.1f}" stroke="{colour}" stroke-width="{w}" stroke-linecap="round"/>'
        for sgn in (1, -1):
            ex, ey = cx + sgn * dx * 0.62, cy + sgn * dy * 0.62
            for t in (35, -35):
                b = a + math.radians(t) + (0 if sgn > 0 else math.pi)
                out += (f'<path d="M{ex:.1f},{ey:.1f} L{ex + r * 0.32 * math.cos(b):.1f},{ey + r * 0.32 * math.sin(b):.1f}" '
                        f'stroke="{colour}" stroke-width="{w * 0.7:.1f}" stroke-linecap="round"/>')
    return out


def freeze():
    d = Defs()
    b = (f'<rect x="14" y="14" width="100" height="100" rx="22" fill="{d.tone("ice")}" {S()}/>'
         + snowflake(64, 64, 36, P["blue"][2], 12) + snowflake(64, 64, 36, WHITE, 6)
         + gloss(36, 30, 14, 7, -30, 0.8))
    return d, b


def magnet():
    d = Defs()
    body = "M22,20 L50,20 L50,68 A14,14 0 0 0 78,68 L78,20 L106,20 L106,68 A42,42 0 0 1 22,68 Z"
    b = (f'<path d="{body}" fill="{d.tone("red")}" {S()}/>'
         f'<rect x="22" y="20" width="28" height="20" fill="{d.tone("steel")}" {S(5)}/>'
         f'<rect x="78" y="20" width="28" height="20" fill="{d.tone("steel")}" {S(5)}/>'
         + gloss(34, 74, 6, 12, 20, 0.5))
    return d, b


def clock():
    d = Defs()
    b = (f'<rect x="52" y="6" width="24" height="14" rx="4" fill="{d.tone("steel")}" {S(5)}/>'
         f'<circle cx="64" cy="70" r="48" fill="{d.tone("blue")}" {S()}/>'
         f'<circle cx="64" cy="70" r="36" fill="{d.lin([(0, "#ffffff"), (1, "#dde9f7")])}" stroke="{P["blue"][2]}" stroke-width="4"/>')
    for i in range(12):
        a = math.radians(i * 30)
        r1, r2 = (28, 33) if i % 3 else (25, 33)
        b += (f'<path d="M{64 + r1 * math.sin(a):.1f},{70 - r1 * math.cos(a):.1f} L{64 + r2 * math.sin(a):.1f},{70 - r2 * math.cos(a):.1f}" '
              f'stroke="{INK}" stroke-width="3" stroke-linecap="round"/>')
    b += (f'<path d="M64,70 L64,46 M64,70 L80,78" stroke="{INK}" stroke-width="6" stroke-linecap="round"/>'
          f'<circle cx="64" cy="70" r="5" fill="{P["red"][1]}"/>' + gloss(44, 46, 10, 5, -35, 0.7))
    return d, b


def double_star():
    d = Defs()
    b = (star(d, 46, 72, 40, 18, "gold", 5) + star(d, 82, 50, 40, 18, "orange", 5)
         + f'<circle cx="100" cy="100" r="20" fill="{d.tone("purple")}" {S(4)}/>'
         f'<text x="100" y="108" font-family="DejaVu Sans" font-weight="bold" font-size="22" text-anchor="middle" fill="#fff">x2</text>')
    return d, b


def gift(tone):
    d = Defs()
    b = (f'<rect x="16" y="52" width="96" height="62" rx="8" fill="{d.tone(tone)}" {S()}/>'
         f'<rect x="10" y="36" width="108" height="26" rx="8" fill="{d.tone(tone)}" {S()}/>'
         f'<rect x="54" y="36" width="20" height="78" fill="{d.tone("gold")}" {S(5)}/>'
         f'<path d="M64,36 C46,10 22,18 34,34 Z" fill="{d.tone("gold")}" {S(5)}/>'
         f'<path d="M64,36 C82,10 106,18 94,34 Z" fill="{d.tone("gold")}" {S(5)}/>'
         + gloss(30, 44, 10, 4, 0, 0.6))
    return d, b


def chest(tone, metal="gold", open_=False):
    d = Defs()
    b = ""
    if open_:
        b += (f'<circle cx="64" cy="56" r="50" fill="{d.rad([(0, "#fff7b0", 1), (1, "#fff7b0", 0)])}"/>'
              f'<path d="M18,46 L30,10 L98,10 L110,46 Z" fill="{d.tone(tone)}" {S()}/>'
              f'<rect x="18" y="50" width="92" height="14" fill="#5a2f10" {S(5)}/>')
        for i, (x, y) in enumerate([(40, 52), (58, 46), (78, 50), (50, 58), (72, 58)]):
            b += f'<circle cx="{x}" cy="{y}" r="9" fill="{d.tone("gold")}" {S(3)}/>'
    else:
        b += (f'<path d="M16,58 L16,40 C16,22 32,16 64,16 C96,16 112,22 112,40 L112,58 Z" fill="{d.tone(tone)}" {S()}/>'
              f'<path d="M40,18 L40,58 M88,18 L88,58" stroke="{P[metal][2]}" stroke-width="8"/>')
    b += (f'<rect x="16" y="58" width="96" height="56" rx="6" fill="{d.tone(tone)}" {S()}/>'
          f'<path d="M40,58 L40,114 M88,58 L88,114" stroke="{P[metal][1]}" stroke-width="10"/>'
          f'<rect x="16" y="58" width="96" height="56" rx="6" fill="none" {S()}/>'
          f'<rect x="52" y="54" width="24" height="26" rx="5" fill="{d.tone(metal)}" {S(4)}/>'
          f'<circle cx="64" cy="65" r="4" fill="{INK}"/>'
          + gloss(28, 70, 6, 10, 0, 0.35))
    return d, b


CHESTS = {1: ("wood", "steel"), 2: ("wood", "gold"), 3: ("blue", "gold"), 4: ("purple", "gold"), 5: ("red", "gold"), 6: ("gold", "red")}


def trophy():
    d = Defs()
    b = (f'<path d="M34,26 C8,26 10,62 40,62" fill="none" stroke="{INK}" stroke-width="14"/>'
         f'<path d="M94,26 C120,26 118,62 88,62" fill="none" stroke="{INK}" stroke-width="14"/>'
         f'<path d="M34,26 C8,26 10,62 40,62" fill="none" stroke="{P["gold"][1]}" stroke-width="6"/>'
         f'<path d="M94,26 C120,26 118,62 88,62" fill="none" stroke="{P["gold"][1]}" stroke-width="6"/>'
         f'<path d="M30,14 L98,14 L94,50 C90,74 76,82 64,82 C52,82 38,74 34,50 Z" fill="{d.tone("gold")}" {S()}/>'
         f'<rect x="56" y="80" width="16" height="16" fill="{d.tone("gold")}" {S(5)}/>'
         f'<rect x="36" y="96" width="56" height="18" rx="5" fill="{d.tone("wood")}" {S()}/>'
         f'<polygon points="{star_points(64, 44, 15, 7)}" fill="{P["gold"][0]}" stroke="{P["gold"][2]}" stroke-width="3" stroke-linejoin="round"/>'
         + gloss(44, 30, 6, 10, 10, 0.6))
    return d, b


def crown(tone, gem="red"):
    d = Defs()
    b = (f'<path d="M14,44 L38,66 L64,22 L90,66 L114,44 L104,102 L24,102 Z" fill="{d.tone(tone)}" {S()}/>'
         f'<rect x="22" y="96" width="84" height="16" rx="5" fill="{d.tone(tone)}" {S()}/>'
         f'<circle cx="14" cy="42" r="8" fill="{d.tone(tone)}" {S(4)}/>'
         f'<circle cx="64" cy="20" r="8" fill="{d.tone(tone)}" {S(4)}/>'
         f'<circle cx="114" cy="42" r="8" fill="{d.tone(tone)}" {S(4)}/>'
         f'<circle cx="64" cy="78" r="10" fill="{d.tone(gem)}" {S(4)}/>'
         f'<circle cx="36" cy="84" r="6" fill="{d.tone("blue")}" {S(3)}/>'
         f'<circle cx="92" cy="84" r="6" fill="{d.tone("green")}" {S(3)}/>'
         + gloss(40, 56, 5, 12, 30, 0.5))
    return d, b


def ticket(tone="orange"):
    d = Defs()
    b = (f'<path d="M10,34 L118,34 L118,54 A10,10 0 0 0 118,74 L118,94 L10,94 L10,74 A10,10 0 0 0 10,54 Z" '
         f'fill="{d.tone(tone)}" {S()} transform="rotate(-12 64 64)"/>'
         f'<path d="M84,30 L84,98" stroke="{P[tone][2]}" stroke-width="4" stroke-dasharray="6 6" transform="rotate(-12 64 64)"/>'
         f'<polygon points="{star_points(48, 64, 18, 8)}" fill="{P["gold"][0]}" {S(4)} transform="rotate(-12 64 64)"/>')
    return d, b


def shield_shape(d, tone, w=INK_W):
    return (f'<path d="M64,10 L108,24 C108,70 92,100 64,118 C36,100 20,70 20,24 Z" fill="{d.tone(tone)}" {S(w)}/>')


def shield():
    d = Defs()
    b = (shield_shape(d, "blue")
         + f'<path d="M64,24 L96,34 C96,68 84,90 64,104 Z" fill="#ffffff" opacity="0.25"/>'
         + f'<path d="M46,62 L60,76 L86,48" fill="none" stroke="#fff" stroke-width="10" stroke-linecap="round" stroke-linejoin="round"/>')
    return d, b


def plane():
    d = Defs()
    b = (f'<path d="M14,70 L114,36 L104,56 L58,80 Z" fill="{d.tone("red")}" {S()}/>'
         f'<path d="M50,60 L30,28 L48,28 L76,52 Z" fill="{d.tone("steel")}" {S(5)}/>'
         f'<path d="M62,76 L50,106 L66,104 L84,70 Z" fill="{d.tone("steel")}" {S(5)}/>'
         f'<path d="M14,70 L8,52 L22,56 L26,66 Z" fill="{d.tone("red")}" {S(5)}/>'
         f'<circle cx="94" cy="48" r="5" fill="#bff" {S(3)}/>')
    return d, b


def rocket():
    d = Defs()
    b = (f'<path d="M54,92 C44,100 44,112 40,122 C52,116 62,114 70,104 Z" fill="{d.tone("orange")}" {S(4)}/>'
         f'<path d="M36,74 L20,90 L38,96 Z" fill="{d.tone("red")}" {S(5)}/>'
         f'<path d="M74,92 L58,108 L52,90 Z" fill="{d.tone("red")}" {S(5)}/>'
         f'<path d="M112,16 C80,14 50,36 38,72 L56,90 C92,78 114,48 112,16 Z" fill="{d.tone("steel")}" {S()}/>'
         f'<circle cx="80" cy="48" r="11" fill="{d.tone("blue")}" {S(5)}/>'
         f'<path d="M112,16 C104,16 96,18 90,20 L108,38 C110,32 112,24 112,16 Z" fill="{P["red"][1]}" {S(4)}/>')
    return d, b


def battery():
    d = Defs()
    b = (f'<rect x="50" y="10" width="28" height="14" rx="4" fill="{d.tone("steel")}" {S(5)}/>'
         f'<rect x="28" y="22" width="72" height="96" rx="12" fill="{d.tone("steel")}" {S()}/>'
         f'<rect x="38" y="64" width="52" height="44" rx="6" fill="{d.tone("green")}"/>'
         f'<path d="M70,34 L50,70 L64,70 L58,98 L80,60 L66,60 Z" fill="{P["gold"][0]}" {S(4)}/>')
    return d, b


def flame_up():
    d = Defs()
    b = (f'<path d="M64,118 C30,118 20,92 26,72 C32,52 46,46 44,22 C62,32 70,48 66,62 C74,56 78,48 78,38 C100,56 108,80 100,98 C94,112 80,118 64,118 Z" '
         f'fill="{d.lin([(0, P["gold"][0]), (0.5, P["orange"][1]), (1, P["red"][1])])}" {S()}/>'
         f'<path d="M64,108 L64,72 M50,84 L64,70 L78,84" fill="none" stroke="#fff" stroke-width="9" stroke-linecap="round" stroke-linejoin="round"/>')
    return d, b


def privilege():
    d = Defs()
    b = (f'<circle cx="64" cy="64" r="54" fill="{d.tone("purple")}" {S()}/>'
         f'<circle cx="64" cy="64" r="42" fill="none" stroke="{P["gold"][0]}" stroke-width="4" stroke-dasharray="4 6"/>'
         f'<path d="M32,54 L46,66 L64,38 L82,66 L96,54 L90,88 L38,88 Z" fill="{d.tone("gold")}" {S(5)}/>'
         + gloss(44, 36, 12, 6))
    return d, b


def leaf_token():
    d = Defs()
    b = (f'<path d="M64,8 L108,40 L92,110 L36,110 L20,40 Z" fill="{d.tone("teal")}" {S()}/>'
         f'<path d="M64,8 L64,110 M20,40 L64,56 L108,40 M36,110 L64,56 L92,110" fill="none" stroke="#ffffff" stroke-width="3" opacity="0.55"/>'
         + gloss(44, 38, 10, 6))
    return d, b


def grad_cap():
    d = Defs()
    b = (f'<path d="M34,62 L34,92 C50,104 78,104 94,92 L94,62 Z" fill="{d.tone("blue")}" {S()}/>'
         f'<polygon points="64,20 120,46 64,72 8,46" fill="{d.tone("blue")}" {S()}/>'
         f'<path d="M100,54 L100,88" stroke="{P["gold"][1]}" stroke-width="5"/>'
         f'<circle cx="100" cy="92" r="7" fill="{d.tone("gold")}" {S(3)}/>')
    return d, b


def lock(d, cx=64, cy=70, s=1.0, tone="gold"):
    return (f'<path d="M{cx - 22 * s},{cy - 8 * s} L{cx - 22 * s},{cy - 24 * s} A{22 * s},{22 * s} 0 0 1 {cx + 22 * s},{cy - 24 * s} L{cx + 22 * s},{cy - 8 * s}" '
            f'fill="none" stroke="{INK}" stroke-width="{18 * s}"/>'
            f'<path d="M{cx - 22 * s},{cy - 8 * s} L{cx - 22 * s},{cy - 24 * s} A{22 * s},{22 * s} 0 0 1 {cx + 22 * s},{cy - 24 * s} L{cx + 22 * s},{cy - 8 * s}" '
            f'fill="none" stroke="{P["steel"][1]}" stroke-width="{8 * s}"/>'
            f'<rect x="{cx - 34 * s}" y="{cy - 10 * s}" width="{68 * s}" height="{54 * s}" rx="{10 * s}" fill="{d.tone(tone)}" {S(INK_W * s)}/>'
            f'<path d="M{cx},{cy + 8 * s} L{cx},{cy + 24 * s}" stroke="{INK}" stroke-width="{8 * s}" stroke-linecap="round"/>'
            f'<circle cx="{cx}" cy="{cy + 8 * s}" r="{7 * s}" fill="{INK}"/>')


def chain(d, y=64):
    b = ""
    for i, x in enumerate(range(-6, 140, 24)):
        if i % 2 == 0:
            b += f'<rect x="{x}" y="{y - 12}" width="34" height="24" rx="12" fill="none" stroke="{INK}" stroke-width="12"/>'
            b += f'<rect x="{x}" y="{y - 12}" width="34" height="24" rx="12" fill="none" stroke="{P["steel"][1]}" stroke-width="5"/>'
        else:
            b += f'<rect x="{x + 4}" y="{y - 4}" width="26" height="8" rx="4" fill="{P["steel"][0]}" {S(4)}/>'
    return b


def plus_badge(d, cx=100, cy=100, r=22):
    return (f'<circle cx="{cx}" cy="{cy}" r="{r}" fill="{d.tone("green")}" {S(5)}/>'
            f'<path d="M{cx - r * 0.5},{cy} L{cx + r * 0.5},{cy} M{cx},{cy - r * 0.5} L{cx},{cy + r * 0.5}" stroke="#fff" stroke-width="{r * 0.32:.1f}" stroke-linecap="round"/>')


# ---- faces and frames ----

HAIR = ["#3b2a20", "#6b3e1f", "#e0a040", "#c0392b", "#222233", "#8a5a2b"]
FACE_BG = ["blue", "pink", "green", "orange", "purple", "teal"]


def head(i):
    d = Defs()
    bg = FACE_BG[i % 6]
    skin = ["skin1", "skin2", "skin3"][(i // 2) % 3]
    hair = HAIR[(i * 5) % 6]
    style = i % 4
    b = f'<rect x="4" y="4" width="120" height="120" rx="26" fill="{d.tone(bg)}"/>'
    # shoulders
    shirt = ["red", "blue", "green", "purple", "orange", "teal"][(i + 3) % 6]
    b += f'<path d="M20,124 C22,98 42,88 64,88 C86,88 106,98 108,124 Z" fill="{d.tone(shirt)}" {S(5)}/>'
    # hair behind (long styles)
    if style == 1:
        b += f'<path d="M30,60 C26,100 36,108 46,104 L82,104 C92,108 102,100 98,60 Z" fill="{hair}" {S(5)}/>'
    b += f'<circle cx="64" cy="60" r="32" fill="{d.tone(skin)}" {S(5)}/>'
    b += f'<circle cx="31" cy="62" r="7" fill="{P[skin][1]}" {S(4)}/><circle cx="97" cy="62" r="7" fill="{P[skin][1]}" {S(4)}/>'
    b += f'<circle cx="64" cy="60" r="32" fill="none" {S(5)}/>'
    # hair on top
    if style == 0:
        b += f'<path d="M32,56 C30,30 50,22 66,24 C84,24 98,34 96,56 C88,44 76,40 64,42 C52,42 40,46 32,56 Z" fill="{hair}" {S(5)}/>'
    elif style == 1:
        b += f'<path d="M32,60 C28,30 52,20 66,24 C86,26 100,40 96,60 C86,46 70,36 56,40 C46,44 38,50 32,60 Z" fill="{hair}" {S(5)}/>'
    elif style == 2:
        b += f'<path d="M34,48 C36,28 56,22 66,24 C82,24 96,34 94,48 Z" fill="{hair}" {S(5)}/>'
        b += f'<circle cx="64" cy="20" r="10" fill="{hair}" {S(5)}/>'
    else:
        cap = ["red", "blue", "green", "orange"][i % 4]
        b += f'<path d="M30,50 C30,26 98,26 98,50 Z" fill="{d.tone(cap)}" {S(5)}/><path d="M64,50 L112,50" stroke="{INK}" stroke-width="8" stroke-linecap="round"/>'
    # eyes, cheeks, smile
    blink = i % 5 == 4
    if blink:
        b += f'<path d="M46,62 Q52,56 58,62 M70,62 Q76,56 82,62" fill="none" stroke="{INK}" stroke-width="4" stroke-linecap="round"/>'
    else:
        b += f'<ellipse cx="52" cy="62" rx="4.5" ry="6" fill="{INK}"/><ellipse cx="76" cy="62" rx="4.5" ry="6" fill="{INK}"/>'
        b += '<circle cx="53.5" cy="60" r="1.8" fill="#fff"/><circle cx="77.5" cy="60" r="1.8" fill="#fff"/>'
    b += f'<circle cx="44" cy="74" r="5" fill="#ff8fa3" opacity="0.6"/><circle cx="84" cy="74" r="5" fill="#ff8fa3" opacity="0.6"/>'
    if i % 3 == 0:
        b += f'<path d="M54,76 Q64,88 74,76 Z" fill="#a3203a" {S(3)}/>'
    else:
        b += f'<path d="M54,77 Q64,86 74,77" fill="none" stroke="{INK}" stroke-width="4" stroke-linecap="round"/>'
    return d, b


def head_border(tone, gems=False):
    d = Defs()
    ring = (f'<path fill-rule="evenodd" d="M26,6 L102,6 A20,20 0 0 1 122,26 L122,102 A20,20 0 0 1 102,122 L26,122 A20,20 0 0 1 6,102 L6,26 A20,20 0 0 1 26,6 Z '
            f'M30,16 L98,16 A14,14 0 0 1 112,30 L112,98 A14,14 0 0 1 98,112 L30,112 A14,14 0 0 1 16,98 L16,30 A14,14 0 0 1 30,16 Z" '
            f'fill="{d.tone(tone)}" {S(4)}/>')
    b = ring
    if gems:
        for x, y in [(64, 10), (64, 118), (10, 64), (118, 64)]:
            b += f'<circle cx="{x}" cy="{y}" r="7" fill="{d.tone("red")}" {S(3)}/>'
        b += f'<path d="M40,8 L50,-2 L64,6 L78,-2 L88,8" fill="none"/>'
    b += f'<path d="M24,11 L70,11" stroke="#fff" stroke-width="3" stroke-linecap="round" opacity="0.7"/>'
    return d, b


# ---- badges (team emblems) and flag badges ----

EMBLEMS = ["star", "heart", "bolt", "crown", "leaf", "moon", "paw", "drop", "flower", "diamond", "sun", "anchor"]


def emblem(d, kind, cx=64, cy=62, s=1.0):
    if kind == "star":
        return f'<polygon points="{star_points(cx, cy, 26 * s, 12 * s)}" fill="#fff" {S(4)}/>'
    if kind == "heart":
        return f'<path d="{heart_path(cx, cy, 22 * s)}" fill="#fff" {S(4)}/>'
    if kind == "bolt":
        return f'<path d="M{cx + 6},{cy - 30} L{cx - 16},{cy + 4} L{cx - 2},{cy + 4} L{cx - 8},{cy + 30} L{cx + 16},{cy - 6} L{cx + 2},{cy - 6} Z" fill="#fff" {S(4)}/>'
    if kind == "crown":
        return f'<path d="M{cx - 26},{cy - 12} L{cx - 12},{cy + 2} L{cx},{cy - 22} L{cx + 12},{cy + 2} L{cx + 26},{cy - 12} L{cx + 20},{cy + 20} L{cx - 20},{cy + 20} Z" fill="#fff" {S(4)}/>'
    if kind == "leaf":
        return f'<path d="M{cx - 24},{cy + 22} C{cx - 26},{cy - 10} {cx},{cy - 26} {cx + 26},{cy - 26} C{cx + 26},{cy + 4} {cx + 8},{cy + 24} {cx - 24},{cy + 22} Z M{cx - 24},{cy + 22} L{cx + 10},{cy - 10}" fill="#fff" {S(4)}/>'
    if kind == "moon":
        return f'<path d="M{cx + 8},{cy - 26} A26,26 0 1 0 {cx + 26},{cy + 14} A20,20 0 1 1 {cx + 8},{cy - 26} Z" fill="#fff" {S(4)}/>'
    if kind == "paw":
        out = f'<ellipse cx="{cx}" cy="{cy + 10}" rx="16" ry="13" fill="#fff" {S(4)}/>'
        for dx, dy in [(-20, -6), (-8, -20), (8, -20), (20, -6)]:
            out += f'<circle cx="{cx + dx}" cy="{cy + dy}" r="7" fill="#fff" {S(4)}/>'
        return out
    if kind == "drop":
        return f'<path d="M{cx},{cy - 28} C{cx + 10},{cy - 12} {cx + 22},{cy} {cx + 22},{cy + 10} A22,22 0 0 1 {cx - 22},{cy + 10} C{cx - 22},{cy} {cx - 10},{cy - 12} {cx},{cy - 28} Z" fill="#fff" {S(4)}/>'
    if kind == "flower":
        out = ""
        for k in range(5):
            a = math.radians(k * 72 - 90)
            out += f'<circle cx="{cx + 14 * math.cos(a):.1f}" cy="{cy + 14 * math.sin(a):.1f}" r="11" fill="#fff" {S(4)}/>'
        return out + f'<circle cx="{cx}" cy="{cy}" r="9" fill="{P["gold"][0]}" {S(4)}/>'
    if kind == "diamond":
        return f'<path d="M{cx - 24},{cy - 8} L{cx - 12},{cy - 22} L{cx + 12},{cy - 22} L{cx + 24},{cy - 8} L{cx},{cy + 26} Z M{cx - 24},{cy - 8} L{cx + 24},{cy - 8}" fill="#fff" {S(4)}/>'
    if kind == "sun":
        out = ""
        for k in range(8):
            a = math.radians(k * 45)
            out += f'<path d="M{cx + 18 * math.cos(a):.1f},{cy + 18 * math.sin(a):.1f} L{cx + 28 * math.cos(a):.1f},{cy + 28 * math.sin(a):.1f}" stroke="#fff" stroke-width="6" stroke-linecap="round"/>'
        return out + f'<circle cx="{cx}" cy="{cy}" r="14" fill="#fff" {S(4)}/>'
    # anchor
    return (f'<path d="M{cx},{cy - 20} L{cx},{cy + 24} M{cx - 14},{cy - 8} L{cx + 14},{cy - 8} M{cx - 22},{cy + 6} C{cx - 20},{cy + 22} {cx + 20},{cy + 22} {cx + 22},{cy + 6}" '
            f'fill="none" stroke="{INK}" stroke-width="11" stroke-linecap="round"/>'
            f'<path d="M{cx},{cy - 20} L{cx},{cy + 24} M{cx - 14},{cy - 8} L{cx + 14},{cy - 8} M{cx - 22},{cy + 6} C{cx - 20},{cy + 22} {cx + 20},{cy + 22} {cx + 22},{cy + 6}" '
            f'fill="none" stroke="#fff" stroke-width="5" stroke-linecap="round"/>'
            f'<circle cx="{cx}" cy="{cy - 24}" r="6" fill="none" stroke="#fff" stroke-width="4"/>')


BADGE_TONES = ["red", "blue", "green", "purple", "orange", "teal", "pink", "gold", "blue", "red", "green", "purple"]


def badge(i):
    d = Defs()
    tone = BADGE_TONES[i]
    b = (shield_shape(d, tone) + f'<path d="M64,10 L108,24 C108,70 92,100 64,118 Z" fill="#000" opacity="0.12"/>'
         + emblem(d, EMBLEMS[i]) + gloss(40, 30, 10, 5, -20, 0.55))
    return d, b


FLAG_STRIPES = [("red", "gold"), ("blue", "steel"), ("green", "cream"), ("purple", "gold"), ("orange", "blue"), ("teal", "pink")]


def flag_badge(i):
    d = Defs()
    a, c = FLAG_STRIPES[i]
    b = (f'<path d="M22,10 L22,120" stroke="{INK}" stroke-width="10" stroke-linecap="round"/>'
         f'<path d="M22,10 L22,120" stroke="{P["wood"][1]}" stroke-width="4" stroke-linecap="round"/>'
         f'<path d="M26,16 C56,6 76,26 112,16 L112,76 C76,86 56,66 26,76 Z" fill="{d.tone(a)}" {S()}/>'
         f'<path d="M26,38 C56,28 76,48 112,38 L112,54 C76,64 56,44 26,54 Z" fill="{d.tone(c)}"/>'
         f'<path d="M26,16 C56,6 76,26 112,16 L112,76 C76,86 56,66 26,76 Z" fill="none" {S()}/>'
         + emblem(d, EMBLEMS[(i * 5 + 2) % 12], 70, 46, 0.7).replace('r="', 'r="').replace("26 *", "26 *"))
    return d, b


# ---- panels, buttons and board pieces (nine-slice where they stretch) ----

def panel(rel, w, h, r, fill_tone, border, edge=None, inner=None):
    d = Defs()
    edge = edge or INK
    b = (f'<rect x="3" y="3" width="{w - 6}" height="{h - 6}" rx="{r}" fill="{d.tone(fill_tone)}" stroke="{edge}" stroke-width="6"/>')
    if inner:
        b += f'<rect x="{12}" y="{12}" width="{w - 24}" height="{h - 24}" rx="{max(2, r - 8)}" fill="{inner}"/>'
    b += f'<path d="M{r + 2},9 L{w - r - 2},9" stroke="#fff" stroke-width="3" stroke-linecap="round" opacity="0.6"/>'
    write(rel, b, w, h, (0, 0, w, h), border, str(d))


def button(rel, tone):
    d = Defs()
    w, h = 96, 96
    b = (f'<rect x="3" y="9" width="90" height="84" rx="24" fill="{P[tone][2]}" stroke="{INK}" stroke-width="6"/>'
         f'<rect x="3" y="3" width="90" height="80" rx="24" fill="{d.tone(tone)}" stroke="{INK}" stroke-width="6"/>'
         f'<path d="M24,14 L72,14" stroke="#fff" stroke-width="5" stroke-linecap="round" opacity="0.7"/>')
    write(rel, b, w, h, (0, 0, w, h), "32 36 32 32", str(d))


def round_button(rel, tone, glyph):
    d = Defs()
    b = (f'<circle cx="48" cy="51" r="42" fill="{P[tone][2]}" stroke="{INK}" stroke-width="6"/>'
         f'<circle cx="48" cy="46" r="41" fill="{d.tone(tone)}" stroke="{INK}" stroke-width="6"/>' + glyph
         + gloss(34, 28, 12, 6, -30, 0.6))
    write(rel, b, 96, 96, (0, 0, 96, 96), None, str(d))


def main():
    icons = {
        "ui_icon_common_prop_coin": coin,
        "ui_icon_common_prop_life": lambda: life(False),
        "ui_icon_common_prop_infinity_life": lambda: life(True),
        "ui_common_star_single": star_single,
        "ui_icon_common_prop_magnifier": magnifier,
        "ui_icon_common_prop_magic_wand": magic_wand,
        "ui_icon_common_prop_switch": shuffle,
        "ui_icon_common_prop_freeze": freeze,
        "ui_icon_common_prop_magnet": magnet,
        "ui_icon_common_prop_clock": clock,
        "ui_icon_common_prop_double_star": double_star,
        "ui_icon_common_gift_red": lambda: gift("red"),
        "ui_icon_common_gift_blue": lambda: gift("blue"),
        "ui_icon_common_gift_green": lambda: gift("green"),
        "ui_icon_common_gift_purple": lambda: gift("purple"),
        "ui_common_icon_cup": trophy,
        "ui_crown_lv_crown_1": lambda: crown("bronze", "green"),
        "ui_crown_lv_crown_2": lambda: crown("silver", "blue"),
        "ui_crown_lv_crown_3": lambda: crown("gold", "red"),
        "ui_common_icon_season_ticket": ticket,
        "ui_icon_common_shield": shield,
        "ui_icon_common_sky_race_plane": plane,
        "ui_icon_common_space_mission": rocket,
        "ui_icon_common_team_treasure_battery": battery,
        "ui_icon_common_win_streak_up": flame_up,
        "ui_icon_common_privilege": privilege,
        "ui_common_collect_activity_item": leaf_token,
        "ui_graduate_stage": grad_cap,
        "ui_common_cup_finish_top_star": star_single,
    }
    for n, (tone, metal) in CHESTS.items():
        icons[f"ui_icon_common_box_{n}"] = (lambda t=tone, m=metal: chest(t, m))
        if n in (2, 4, 6):
            icons[f"ui_icon_common_box_{n}_open"] = (lambda t=tone, m=metal: chest(t, m, True))
    for name, fn in icons.items():
        d, b = fn()
        write(name, b, 128, 128, None, None, str(d))
    # Big variants: the same drawing larger.
    for name in ["ui_icon_common_prop_clock", "ui_icon_common_prop_double_star", "ui_icon_common_prop_magic_wand",
                 "ui_icon_common_prop_magnet"]:
        d, b = icons[name]()
        write(name + "_big", b, 256, 256, None, None, str(d))
    # Banner variants: the icon on a ribbon, for offers.
    for name in ["ui_icon_common_prop_clock", "ui_icon_common_prop_coin", "ui_icon_common_prop_double_star",
                 "ui_icon_common_prop_freeze", "ui_icon_common_prop_infinity_life", "ui_icon_common_prop_magic_wand",
                 "ui_icon_common_prop_magnet", "ui_icon_common_prop_magnifier", "ui_icon_common_prop_switch"]:
        d, b = icons[name]()
        rib = Defs()
        ribbon = (f'<path d="M6,40 L24,30 L24,98 L6,88 Z M226,40 L208,30 L208,98 L226,88 Z" fill="{P["red"][2]}" {S(5)}/>'
                  f'<rect x="20" y="26" width="192" height="76" rx="14" fill="{rib.tone("red")}" {S()}/>'
                  f'<path d="M36,34 L196,34" stroke="#fff" stroke-width="4" stroke-linecap="round" opacity="0.5"/>')
        body = ribbon.replace('id="g', 'id="r').replace("url(#g", "url(#r") + f'<g transform="translate(52,0)">{b}</g>'
        defs = str(rib).replace('id="g', 'id="r') + str(d)
        write(name + "_banner", body, 232, 128, (0, 0, 232, 128), None, defs)

    for i in range(1, 19):
        d, b = head(i)
        write(f"ui_icon_head_{i}", b, 128, 128, None, None, str(d))
    for i, tone in enumerate(["wood", "blue", "green", "purple", "red"], start=1):
        d, b = head_border(tone)
        write(f"ui_icon_common_head_border_{i}", b, 128, 128, None, None, str(d))
    d, b = head_border("gold", True)
    write("ui_icon_common_head_border_gold", b, 128, 128, None, None, str(d))

    for i in range(12):
        d, b = badge(i)
        write(f"badges/ui_icon_badge_{i + 1}", b, 128, 128, None, None, str(d))
    for i in range(6):
        d, b = flag_badge(i)
        write(f"badges/ui_icon_flag_badge_{i + 1}", b, 128, 128, None, None, str(d))

    # Board and event pieces.
    d = Defs()
    write("lock_box_chain", chain(d, 64), 128, 128, None, None, str(d))
    d = Defs()
    write("lock_box_chain_ad", chain(d, 64) + lock(d, 64, 66, 0.8)
          + f'<rect x="72" y="82" width="46" height="30" rx="8" fill="{d.tone("green")}" {S(4)}/>'
          f'<polygon points="88,88 88,106 104,97" fill="#fff"/>', 128, 128, None, None, str(d))
    d = Defs()
    write("lock_box_bg", f'<rect x="6" y="6" width="116" height="116" rx="18" fill="{d.tone("steel")}" {S()}/>' + lock(d, 64, 66, 1.0),
          128, 128, None, None, str(d))
    d = Defs()
    write("round_box_closed", f'<circle cx="64" cy="64" r="56" fill="{d.tone("wood")}" {S()}/>'
          f'<path d="M22,64 L106,64 M64,22 L64,106" stroke="{P["wood"][2]}" stroke-width="6"/>' + lock(d, 64, 66, 0.6), 128, 128, None, None, str(d))
    panel("round_box_count_bg", 96, 56, 26, "purple", "26 26 26 26")
    panel("round_box_sold_out_bg", 128, 56, 26, "steel", "26 26 26 26")
    panel("single_pro_bg", 128, 40, 18, "steel", "18 18 18 18", inner="#5b4a6e")
    d = Defs()
    write("single_pro_node", f'<circle cx="20" cy="20" r="15" fill="{d.tone("green")}" {S(4)}/>' + gloss(15, 14, 5, 3, -30, 0.7),
          40, 40, (0, 0, 40, 40), None, str(d))
    d = Defs()
    write("switch_box_close", f'<rect x="6" y="6" width="116" height="116" rx="18" fill="{d.tone("orange")}" {S()}/>'
          f'<path d="M30,52 L88,52 L88,40 L104,60 L88,80 L88,68 L30,68 Z" fill="#fff" {S(4)}/>'
          f'<path d="M98,84 L40,84 L40,72 L24,92 L40,112 L40,100 L98,100 Z" fill="#fff" {S(4)}/>', 128, 128, None, None, str(d))
    panel("switch_box_comp_bg", 96, 96, 22, "teal", "28 28 28 28")
    panel("switch_box_time_bg", 112, 48, 22, "cream", "22 22 22 22")
    panel("ui_common_cup_finish_top_bg", 256, 128, 30, "purple", "40 40 40 40")
    d = Defs()
    write("ui_common_cup_finish_top_mask", '<rect x="0" y="0" width="128" height="128" rx="28" fill="#fff"/>', 128, 128, None, "32", "")
    d = Defs()
    write("ui_common_tittle_purple",
          f'<path d="M4,26 L40,18 L40,82 L4,74 L16,50 Z M396,26 L360,18 L360,82 L396,74 L384,50 Z" fill="{P["purple"][2]}" {S(5)}/>'
          f'<rect x="28" y="8" width="344" height="76" rx="18" fill="{d.tone("purple")}" {S()}/>'
          f'<path d="M48,18 L352,18" stroke="#fff" stroke-width="4" stroke-linecap="round" opacity="0.5"/>',
          400, 96, (0, 0, 400, 96), "60 30 60 30", str(d))


# ---- interface set: tabs, panels, buttons, toggles, bars, prop states ----

def tab_icons():
    d = Defs()
    write("ui_main_tab_shop",
          f'<path d="M20,48 L108,48 L100,112 L28,112 Z" fill="{d.tone("orange")}" {S()}/>'
          f'<path d="M44,50 L44,36 A20,20 0 0 1 84,36 L84,50" fill="none" stroke="{INK}" stroke-width="8" stroke-linecap="round"/>'
          f'<circle cx="64" cy="80" r="14" fill="{d.tone("gold")}" {S(4)}/>' + gloss(40, 60, 8, 4, 0, 0.6), 128, 128, None, None, str(d))
    d = Defs()
    write("ui_main_tab_rank",
          f'<rect x="48" y="30" width="32" height="84" rx="5" fill="{d.tone("gold")}" {S()}/>'
          f'<rect x="12" y="58" width="36" height="56" rx="5" fill="{d.tone("silver")}" {S()}/>'
          f'<rect x="80" y="74" width="36" height="40" rx="5" fill="{d.tone("bronze")}" {S()}/>'
          f'<polygon points="{star_points(64, 16, 13, 6)}" fill="{P["gold"][0]}" {S(4)}/>'
          f'<text x="64" y="66" font-family="DejaVu Sans" font-weight="bold" font-size="26" text-anchor="middle" fill="#fff" stroke="{INK}" stroke-width="1.5">1</text>',
          128, 128, None, None, str(d))
    d = Defs()
    write("ui_main_tab_home",
          f'<path d="M64,12 L118,58 L104,58 L104,114 L24,114 L24,58 L10,58 Z" fill="{d.tone("red")}" {S()}/>'
          f'<rect x="30" y="60" width="68" height="54" fill="{d.tone("cream")}" {S(5)}/>'
          f'<rect x="54" y="78" width="22" height="36" rx="4" fill="{d.tone("wood")}" {S(4)}/>'
          f'<rect x="80" y="70" width="12" height="12" fill="{P["ice"][1]}" {S(3)}/>', 128, 128, None, None, str(d))
    d = Defs()
    write("ui_main_tab_team",
          f'<circle cx="36" cy="50" r="18" fill="{d.tone("skin2")}" {S(5)}/><path d="M8,108 C8,80 64,80 64,108 Z" fill="{d.tone("blue")}" {S(5)}/>'
          f'<circle cx="92" cy="50" r="18" fill="{d.tone("skin1")}" {S(5)}/><path d="M64,108 C64,80 120,80 120,108 Z" fill="{d.tone("green")}" {S(5)}/>'
          f'<circle cx="64" cy="42" r="22" fill="{d.tone("skin1")}" {S(5)}/><path d="M28,116 C28,80 100,80 100,116 Z" fill="{d.tone("red")}" {S(5)}/>',
          128, 128, None, None, str(d))
    d = Defs()
    teeth = ""
    for k in range(8):
        a = math.radians(k * 45)
        teeth += f'<rect x="54" y="8" width="20" height="24" rx="5" fill="{d.tone("steel")}" {S(5)} transform="rotate({k * 45} 64 64)"/>'
    write("ui_main_tab_setting", teeth + f'<circle cx="64" cy="64" r="40" fill="{d.tone("steel")}" {S()}/>'
          f'<circle cx="64" cy="64" r="16" fill="{P["purple"][1]}" {S(5)}/>' + gloss(48, 42, 10, 5, -30, 0.6), 128, 128, None, None, str(d))


def interface_set():
    tab_icons()
    # The popup panel: cream, thick plum edge, a darker inner well; stretched by nine-slice.
    panel("ui_common_panel", 128, 128, 36, "cream", "44 44 44 44")
    d = Defs()
    write("ui_common_panel_inner", f'<rect x="2" y="2" width="92" height="92" rx="20" fill="#f2d9a6" stroke="#d9b57a" stroke-width="4"/>'
          f'<path d="M20,10 L76,10" stroke="#c79a58" stroke-width="3" opacity="0.5" stroke-linecap="round"/>', 96, 96, (0, 0, 96, 96), "28 28 28 28", "")
    for tone, name in [("green", "green"), ("blue", "blue"), ("gold", "yellow"), ("red", "red"), ("steel", "grey")]:
        button(f"ui_common_btn_{name}", tone)
    round_button("ui_common_btn_close", "red",
                 f'<path d="M32,30 L64,62 M64,30 L32,62" stroke="{INK}" stroke-width="16" stroke-linecap="round"/>'
                 f'<path d="M32,30 L64,62 M64,30 L32,62" stroke="#fff" stroke-width="8" stroke-linecap="round"/>')
    round_button("ui_common_btn_back", "blue",
                 f'<path d="M56,26 L34,46 L56,66" fill="none" stroke="{INK}" stroke-width="16" stroke-linecap="round" stroke-linejoin="round"/>'
                 f'<path d="M56,26 L34,46 L56,66" fill="none" stroke="#fff" stroke-width="8" stroke-linecap="round" stroke-linejoin="round"/>')
    for on in (True, False):
        d = Defs()
        tone = "green" if on else "steel"
        knob = 84 if on else 36
        write("ui_common_toggle_" + ("on" if on else "off"),
              f'<rect x="4" y="8" width="112" height="48" rx="24" fill="{d.tone(tone)}" {S()}/>'
              f'<circle cx="{knob}" cy="32" r="26" fill="{d.tone("cream")}" {S()}/>' + gloss(knob - 8, 22, 8, 4, -20, 0.8),
              120, 64, (0, 0, 120, 64), None, str(d))
    d = Defs()
    write("ui_common_progress_bg", f'<rect x="3" y="3" width="90" height="34" rx="17" fill="#5b4a6e" {S()}/>'
          f'<rect x="10" y="9" width="76" height="8" rx="4" fill="#000" opacity="0.2"/>', 96, 40, (0, 0, 96, 40), "20 20 20 20", "")
    d = Defs()
    write("ui_common_progress_fill", f'<rect x="0" y="0" width="64" height="28" rx="14" fill="{d.tone("green")}"/>'
          f'<rect x="8" y="4" width="48" height="7" rx="3.5" fill="#fff" opacity="0.55"/>', 64, 28, (0, 0, 64, 28), "14 14 14 14", str(d))
    d = Defs()
    write("ui_common_number_plate", f'<rect x="3" y="3" width="74" height="42" rx="21" fill="{d.tone("purple")}" {S()}/>'
          f'<path d="M18,11 L62,11" stroke="#fff" stroke-width="3" stroke-linecap="round" opacity="0.6"/>', 80, 48, (0, 0, 80, 48), "24 24 24 24", str(d))
    d = Defs()
    write("ui_common_icon_lock", lock(d, 64, 70, 1.15), 128, 128, None, None, str(d))
    # Prop slots: the round slot a prop sits in, its locked state and its "+" (buy more) mark.
    d = Defs()
    write("ui_common_prop_slot", f'<circle cx="64" cy="64" r="56" fill="{d.tone("cream")}" {S()}/>'
          f'<circle cx="64" cy="64" r="44" fill="#f2d9a6"/>', 128, 128, None, None, str(d))
    d = Defs()
    write("ui_common_prop_locked", f'<circle cx="64" cy="64" r="56" fill="{d.tone("steel")}" {S()}/>'
          f'<circle cx="64" cy="64" r="44" fill="#8c97a6"/>' + lock(d, 64, 66, 0.9, "steel"), 128, 128, None, None, str(d))
    d = Defs()
    write("ui_common_prop_add", plus_badge(d, 24, 24, 20), 48, 48, (0, 0, 48, 48), None, str(d))
    skin_set()


def skin_set():
    """Nine-slice skins for the rows, tags, tooltips and the level's bars. The light ones are drawn
    near white so that an image's colour tints them (one drawing for the shop's coloured rows)."""
    # A list row or card: a white face, the plum edge and a soft shade along the bottom.
    write("ui_common_row", f'<rect x="3" y="6" width="90" height="87" rx="22" fill="#d8cfe0" stroke="{INK}" stroke-width="5"/>'
          f'<rect x="3" y="3" width="90" height="84" rx="22" fill="#ffffff" stroke="{INK}" stroke-width="5"/>'
          f'<path d="M24,12 L72,12" stroke="#ffffff" stroke-width="4" stroke-linecap="round" opacity="0.8"/>',
          96, 96, (0, 0, 96, 96), "32 32 32 32", "")
    # A tag or pill (discount flags, "free", a timer): white, for tinting.
    write("ui_common_tag", f'<rect x="3" y="3" width="74" height="42" rx="21" fill="#ffffff" stroke="{INK}" stroke-width="5"/>'
          f'<path d="M18,12 L62,12" stroke="#ffffff" stroke-width="3" stroke-linecap="round" opacity="0.7"/>',
          80, 48, (0, 0, 80, 48), "24 24 24 24", "")
    # A round mark (a selection's check, a dot), white for tinting.
    write("ui_common_dot", f'<circle cx="24" cy="24" r="20" fill="#ffffff" stroke="{INK}" stroke-width="4"/>'
          f'<path d="M14,16 Q20,10 28,10" fill="none" stroke="#ffffff" stroke-width="3" stroke-linecap="round" opacity="0.7"/>',
          48, 48, (0, 0, 48, 48), None, "")
    # A tooltip bubble: cream with the plum edge.
    d = Defs()
    write("ui_common_tooltip", f'<rect x="3" y="3" width="90" height="90" rx="26" fill="{d.tone("cream")}" stroke="{INK}" stroke-width="5"/>'
          f'<path d="M26,11 L70,11" stroke="#ffffff" stroke-width="3" stroke-linecap="round" opacity="0.7"/>',
          96, 96, (0, 0, 96, 96), "32 32 32 32", str(d))
    # The level's timer box: a deep navy well with a light rim.
    write("ui_game_time_bg", '<rect x="3" y="3" width="90" height="90" rx="26" fill="#0d1433" stroke="#6d7fd9" stroke-width="5"/>'
          '<rect x="10" y="60" width="76" height="24" rx="12" fill="#ffffff" opacity="0.06"/>',
          96, 96, (0, 0, 96, 96), "32 32 32 32", "")
    # The level's top and bottom bars: navy with a lighter rim and a gloss along the top.
    write("ui_game_bar_bg", '<rect x="3" y="3" width="90" height="90" rx="30" fill="#1e2a5c" stroke="#3b4c94" stroke-width="5"/>'
          '<path d="M30,12 L66,12" stroke="#ffffff" stroke-width="4" stroke-linecap="round" opacity="0.25"/>',
          96, 96, (0, 0, 96, 96), "36 36 36 36", "")


def backdrop(rel, top, bottom, dots):
    d = Defs()
    w, h = 540, 960
    bg = d.lin([(0, top), (1, bottom)])
    glow = d.rad([(0, "#ffffff", 0.45), (1, "#ffffff", 0)], 0.5, 0.36, 0.6)
    b = f'<rect x="0" y="0" width="{w}" height="{h}" fill="{bg}"/>'
    # Soft rays from the upper centre.
    for k in range(12):
        a0 = math.radians(k * 30)
        a1 = a0 + math.radians(12)
        cx, cy, r = 270, 340, 1100
        b += (f'<path d="M{cx},{cy} L{cx + r * math.cos(a0):.0f},{cy + r * math.sin(a0):.0f} L{cx + r * math.cos(a1):.0f},{cy + r * math.sin(a1):.0f} Z" '
              f'fill="#ffffff" opacity="0.07"/>')
    b += f'<rect x="0" y="0" width="{w}" height="{h}" fill="{glow}"/>'
    # Goods-like shapes scattered in a fixed pattern.
    import random
    rnd = random.Random(7)
    for i in range(26):
        x, y = rnd.uniform(10, w - 10), rnd.uniform(10, h - 10)
        s = rnd.uniform(16, 34)
        c = dots[i % len(dots)]
        rot = rnd.uniform(-30, 30)
        kind = i % 3
        if kind == 0:
            b += f'<circle cx="{x:.0f}" cy="{y:.0f}" r="{s:.0f}" fill="{c}" opacity="0.22"/>'
        elif kind == 1:
            b += f'<rect x="{x - s:.0f}" y="{y - s:.0f}" width="{2 * s:.0f}" height="{2 * s:.0f}" rx="{s * 0.35:.0f}" fill="{c}" opacity="0.22" transform="rotate({rot:.0f} {x:.0f} {y:.0f})"/>'
        else:
            b += f'<polygon points="{star_points(x, y, s * 1.1, s * 0.5)}" fill="{c}" opacity="0.22"/>'
    write(rel, b, w, h, (0, 0, w, h), None, str(d))


def screens():
    backdrop("ui_splash_bg", "#ffd966", "#ff9a3c", ["#ffffff", "#ff6fae", "#7cc4ff", "#8ce36b"])
    backdrop("ui_loading_bg", "#5ab0ff", "#3a5fd0", ["#ffffff", "#ffe066", "#8ce36b", "#ff9fd0"])
    # The maker's mark: a smiling crate.
    d = Defs()
    write("ui_splash_maker",
          f'<rect x="14" y="26" width="100" height="84" rx="14" fill="{d.tone("wood")}" {S()}/>'
          f'<path d="M14,52 L114,52" stroke="{INK}" stroke-width="5"/>'
          f'<path d="M30,30 L30,50 M98,30 L98,50" stroke="{P["wood"][2]}" stroke-width="5"/>'
          f'<circle cx="48" cy="74" r="6" fill="{INK}"/><circle cx="80" cy="74" r="6" fill="{INK}"/>'
          f'<path d="M46,88 Q64,102 82,88" fill="none" stroke="{INK}" stroke-width="6" stroke-linecap="round"/>'
          f'<path d="M40,26 C40,10 60,6 64,18 C68,6 88,10 88,26" fill="{d.tone("green")}" {S(5)}/>',
          128, 128, None, None, str(d))
    # The loading bar: a framed trough and the fill that runs along it.
    d = Defs()
    write("ui_loading_bar_frame", f'<rect x="4" y="4" width="120" height="48" rx="24" fill="{d.tone("cream")}" {S(7)}/>'
          f'<rect x="14" y="13" width="100" height="30" rx="15" fill="#5b4a6e"/>', 128, 56, (0, 0, 128, 56), "28 28 28 28", str(d))
    d = Defs()
    write("ui_loading_bar_fill", f'<rect x="0" y="0" width="760" height="30" rx="15" fill="{d.lin([(0, P["gold"][0]), (0.5, P["gold"][1]), (1, P["orange"][2])])}"/>'
          f'<rect x="12" y="5" width="736" height="7" rx="3.5" fill="#fff" opacity="0.6"/>', 760, 30, (0, 0, 760, 30), None, str(d))


def effects():
    # White particle sprites, tinted by the particle colour: a soft round glow and a four-point
    # sparkle with a glow around its centre.
    d = Defs()
    glow = d.rad([(0, "#ffffff", 1), (0.35, "#ffffff", 0.55), (1, "#ffffff", 0)])
    write("fx_glow", f'<circle cx="32" cy="32" r="32" fill="{glow}"/>', 64, 64, (0, 0, 64, 64), None, str(d))
    d = Defs()
    halo = d.rad([(0, "#ffffff", 0.9), (0.4, "#ffffff", 0.25), (1, "#ffffff", 0)])
    ray = "M32,0 C34,24 40,30 64,32 C40,34 34,40 32,64 C30,40 24,34 0,32 C24,30 30,24 32,0 Z"
    write("fx_sparkle", f'<circle cx="32" cy="32" r="26" fill="{halo}"/><path d="{ray}" fill="#ffffff"/>',
          64, 64, (0, 0, 64, 64), None, str(d))


if __name__ == "__main__":
    main()
    interface_set()
    screens()
    effects()
    print(f"{len(written)} SVG sources written")
