#!/usr/bin/env python3
"""Live heap by allocation site, from a heaptrack run of the game that was killed while running.

  heaptrack -o /tmp/home build/release/bin/goods_sort --headless --window 1080x1920 --data-dir D &
  # ... once the screen to measure is up: kill -9 the game (not heaptrack), so that what is
  # still allocated is what the screen keeps
  heaptrack_print -f /tmp/home.zst --flamegraph-cost-type leaked -F /tmp/home.stacks -p 0 -a 0 -T 0 -l 0
  bench/support/heap_sites.py /tmp/home.stacks [--depth 2] [--top 40]

Prints the live bytes by area (the driver's memory, named by the call of ours that made it, and
our own), then by the deepest frame of our code on each stack with `depth` callers. "lib" is the
part allocated inside a library (the GL driver, the mixer, SQLite) on our behalf.
"""
import argparse
import collections
import re

# The first pattern that matches the four frames of ours nearest the allocation names its area.
AREAS = [
    ("driver: window framebuffers", r"Window::Create"),
    ("driver: compiled programs", r"BuildProgram|PrepareProgram|WarmDraw"),
    ("driver: goods picture atlas", r"PrepareBoardArt.*BindableName"),
    ("driver: glyph page texture", r"UIRenderer::AtlasTexture"),
    ("driver: UI sprite textures", r"Texture2D::BindableName"),
    ("driver: shadow maps and pass", r"DrawShadowMap|RenderShadowMap"),
    ("driver: 3D draws", r"DrawInstanced|DrawMeshBatch"),
    ("driver: UI draws", r"UIRenderer::DrawCanvas|UIRenderer::Draw"),
    ("ours: decoded pixels", r"Texture2D::LoadImage|Texture2D::EnsurePixels"),
    ("ours: parsed templates", r"PrefabTemplate::Parse"),
    ("ours: sound clips", r"AudioClip::Load"),
    ("ours: glyph pages", r"GlyphAtlas"),
    ("ours: localisation", r"LanguageMgr"),
]
LIBRARY_FRAME = ("std::", "void std::", "__gnu_cxx", "operator new", "nlohmann::", "fmt::", "malloc", "calloc")


C_LIBRARY = re.compile(r"^(_|SDL_|Mix_|IMG_|FT_|hb_|Fc|sqlite3|png_|g_|xcb_|X[A-Z]|dl|pthread|start_thread|clone)")


def ours(frame):
    if frame.startswith(("0x",) + LIBRARY_FRAME) or ".c)" in frame or C_LIBRARY.match(frame):
        return False
    return "::" in frame or re.match(r"^[A-Za-z]\w*$", frame) is not None


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("stacks")
    ap.add_argument("--depth", type=int, default=2)
    ap.add_argument("--top", type=int, default=40)
    args = ap.parse_args()

    areas, sites, inLib = collections.Counter(), collections.Counter(), collections.Counter()
    total = 0
    with open(args.stacks, errors="replace") as f:
        for line in f:
            stack, _, cost = line.rstrip("\n").rpartition(" ")
            if not cost.isdigit():
                continue
            cost = int(cost)
            total += cost
            frames = [re.sub(r"\(.*", "", fr).strip() for fr in stack.split(";") if fr]
            lib = bool(frames) and frames[-1].startswith("0x")
            mine = [i for i, fr in enumerate(frames) if ours(fr)]
            near = " ".join(frames[i] for i in mine[-4:])
            area = next((name for name, rx in AREAS if re.search(rx, near)), None)
            if area is None:
                area = "other: libraries" if lib or not mine else "other: ours (objects, components, meshes, ...)"
            areas[area] += cost
            if mine:
                at = mine[-1]
                key = tuple(frames[j][:110] for j in range(at, max(at - args.depth, -1), -1))
            else:
                key = ("(no frame of ours)",)
            sites[key] += cost
            if lib:
                inLib[key] += cost

    print(f"live heap {total / 1e6:.2f} MB")
    for name, cost in areas.most_common():
        print(f"  {cost / 1e6:6.2f}  {name}")
    print()
    for key, cost in sites.most_common(args.top):
        print(f"{cost / 1e6:7.2f} MB (lib {inLib[key] / 1e6:5.2f})  " + "  <-  ".join(key))


if __name__ == "__main__":
    main()
