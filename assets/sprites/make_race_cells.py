#!/usr/bin/env python3
"""Writes the cup race's multiplier cells and the leaderboards' count plates (assets/sprites/*.svg)
in the palette of docs/assets.md:  python3 assets/sprites/make_race_cells.py
The cells are drawn at the widths the multiplier bar lays out (168 unselected, 204 selected)."""
import os

HERE = os.path.dirname(os.path.abspath(__file__))
INK = "#3b2648"


def write(name, w, h, body, defs=""):
    with open(os.path.join(HERE, name + ".svg"), "w") as f:
        f.write(f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}">\n')
        if defs:
            f.write(f"<defs>{defs}</defs>\n")
        f.write(body + "\n</svg>\n")


def grad(id_, top, bottom):
    return (f'<linearGradient id="{id_}" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="{top}"/>'
            f'<stop offset="1" stop-color="{bottom}"/></linearGradient>')


def cell(name, w, h, end, top, bottom, edge):
    # A bar segment: rounded on the outer side of an end cell, square where cells meet.
    s = 5
    r = (h - 2 * s) / 2
    x0, x1, y0, y1 = s, w - s, s, h - s
    if end == "left":
        d = f"M{x0 + r},{y0} L{x1},{y0} L{x1},{y1} L{x0 + r},{y1} A{r},{r} 0 0 1 {x0 + r},{y0} Z"
    elif end == "right":
        d = f"M{x0},{y0} L{x1 - r},{y0} A{r},{r} 0 0 1 {x1 - r},{y1} L{x0},{y1} Z"
    else:
        d = f"M{x0},{y0} L{x1},{y0} L{x1},{y1} L{x0},{y1} Z"
    body = (f'<path d="{d}" fill="url(#g)" stroke="{INK}" stroke-width="{s * 2 - 2}" stroke-linejoin="round"/>'
            f'<path d="M{x0 + (r if end == "left" else 4)},{y0 + 8} L{x1 - (r if end == "right" else 4)},{y0 + 8}" '
            f'stroke="{edge}" stroke-width="6" stroke-linecap="round" opacity="0.7"/>')
    write(name, w, h, body, grad("g", top, bottom))


for end, suffix in (("left", "_left"), ("mid", ""), ("right", "_right")):
    cell("ui_cup_multiper_normal" + suffix, 168, 84, end, "#8f7fb0", "#5b4a6e", "#b9acd6")
    cell("ui_cup_multiper_select" + suffix, 204, 100, end, "#ffe066", "#f5a524", "#fff4c2")


def plate(name, top, bottom):
    w, h, s = 220, 72, 5
    body = (f'<rect x="{s}" y="{s}" width="{w - 2 * s}" height="{h - 2 * s}" rx="{(h - 2 * s) / 2}" fill="url(#g)" '
            f'stroke="{INK}" stroke-width="{s * 2 - 2}"/>')
    write(name, w, h, body, grad("g", top, bottom))


plate("ui_rank_count_plate", "#fff4dc", "#f3d9a6")
plate("ui_rank_count_plate_self", "#e6f7c4", "#b8e07a")
