#!/usr/bin/env python3
"""Writes the starter level set of assets/levels: the entity catalogue, maps 1-50, levels 1-50
(with a few easier variants), the custom layout of level 1, the level range and the repeat table.
The files it writes are the sources; edit them by hand or change this script and run it again."""
import json, os, random

HERE = os.path.dirname(os.path.abspath(__file__))
rng = random.Random(20240611)

# ---------------------------------------------------------------- entities
CATEGORIES = ["fruit", "drink", "snack", "dairy", "toy", "stationery"]
ENTITIES = {
    "fruit": [("apple", "sphere", "#d93b30", (0.40, 0.40, 0.40)), ("orange", "sphere", "#f28c1c", (0.40, 0.40, 0.40)),
              ("lemon", "capsule", "#f5e03b", (0.36, 0.30, 0.30)), ("pear", "cone", "#b7d14a", (0.36, 0.46, 0.36)),
              ("peach", "sphere", "#f7a38b", (0.38, 0.38, 0.38)), ("plum", "sphere", "#6b2a6e", (0.32, 0.32, 0.32)),
              ("banana", "capsule", "#f7d64a", (0.44, 0.20, 0.20)), ("grapes", "cone", "#7e3f98", (0.36, 0.44, 0.30)),
              ("melon", "sphere", "#8fc46b", (0.46, 0.46, 0.46)), ("kiwi", "sphere", "#8a6a3b", (0.30, 0.30, 0.30)),
              ("cherry", "sphere", "#b0122b", (0.26, 0.26, 0.26))],
    "drink": [("cola_can", "cylinder", "#c8102e", (0.28, 0.50, 0.28)), ("lemonade", "cylinder", "#f3eb7a", (0.28, 0.56, 0.28)),
              ("water_bottle", "cylinder", "#7fc8f0", (0.26, 0.74, 0.26)), ("milk_tea", "cylinder", "#c9a27e", (0.30, 0.58, 0.30)),
              ("juice_box", "box", "#ff9f43", (0.30, 0.52, 0.20)), ("coffee_cup", "cone", "#6f4e37", (0.32, 0.44, 0.32)),
              ("soda_bottle", "cylinder", "#2ecc71", (0.26, 0.78, 0.26)), ("energy_drink", "cylinder", "#2d3fe0", (0.24, 0.60, 0.24)),
              ("green_tea", "cylinder", "#4f9d4f", (0.26, 0.66, 0.26)), ("cocoa_mug", "cylinder", "#8d5524", (0.34, 0.40, 0.34)),
              ("smoothie", "cone", "#e84393", (0.32, 0.56, 0.32))],
    "snack": [("chips_bag", "box", "#f1c40f", (0.40, 0.56, 0.20)), ("cookie_box", "box", "#a0522d", (0.42, 0.34, 0.24)),
              ("donut", "cylinder", "#f78fb3", (0.40, 0.16, 0.40)), ("cupcake", "cone", "#fd79a8", (0.34, 0.40, 0.34)),
              ("candy_jar", "cylinder", "#e056fd", (0.34, 0.50, 0.34)), ("chocolate_bar", "box", "#5d3a1a", (0.44, 0.22, 0.12)),
              ("popcorn", "cylinder", "#f5f0dc", (0.36, 0.54, 0.36)), ("pretzel", "capsule", "#b5651d", (0.40, 0.24, 0.16)),
              ("lollipop", "sphere", "#ff4757", (0.24, 0.24, 0.24)), ("cracker_box", "box", "#e1b12c", (0.42, 0.48, 0.16)),
              ("gummy_bear", "capsule", "#ff6b81", (0.24, 0.32, 0.20))],
    "dairy": [("milk_carton", "box", "#f5f6fa", (0.30, 0.62, 0.30)), ("yogurt_cup", "cylinder", "#dff9fb", (0.30, 0.32, 0.30)),
              ("cheese_wedge", "cone", "#f9ca24", (0.40, 0.30, 0.30)), ("butter_pack", "box", "#f6e58d", (0.40, 0.20, 0.26)),
              ("ice_cream", "cone", "#ffbe76", (0.30, 0.50, 0.30)), ("cream_jar", "cylinder", "#fffaf0", (0.32, 0.36, 0.32)),
              ("pudding", "cylinder", "#e58e26", (0.30, 0.28, 0.30)), ("egg_box", "box", "#dcdde1", (0.44, 0.22, 0.26)),
              ("milk_bottle", "cylinder", "#ecf0f1", (0.26, 0.70, 0.26)), ("cheese_round", "cylinder", "#fbc531", (0.42, 0.22, 0.42)),
              ("kefir", "cylinder", "#c7ecee", (0.26, 0.60, 0.26))],
    "toy": [("teddy_bear", "capsule", "#a0522d", (0.40, 0.52, 0.32)), ("rubber_duck", "sphere", "#fed330", (0.34, 0.34, 0.34)),
            ("toy_car", "box", "#eb3b5a", (0.44, 0.24, 0.24)), ("robot", "box", "#778ca3", (0.34, 0.56, 0.26)),
            ("spinning_top", "cone", "#20bf6b", (0.34, 0.36, 0.34)), ("ball", "sphere", "#4b7bec", (0.40, 0.40, 0.40)),
            ("rocket", "cone", "#fc5c65", (0.26, 0.64, 0.26)), ("dice", "box", "#ffffff", (0.30, 0.30, 0.30)),
            ("yo_yo", "cylinder", "#a55eea", (0.34, 0.34, 0.14)), ("toy_drum", "cylinder", "#fa8231", (0.40, 0.30, 0.40)),
            ("puzzle_cube", "box", "#0fb9b1", (0.32, 0.32, 0.32))],
    "stationery": [("pencil_cup", "cylinder", "#3867d6", (0.30, 0.50, 0.30)), ("notebook", "box", "#45aaf2", (0.40, 0.50, 0.10)),
                   ("glue_stick", "cylinder", "#f7b731", (0.18, 0.50, 0.18)), ("eraser", "box", "#ff7979", (0.34, 0.16, 0.20)),
                   ("ink_bottle", "cylinder", "#130f40", (0.26, 0.34, 0.26)), ("scissors", "capsule", "#eb4d4b", (0.44, 0.16, 0.10)),
                   ("stapler", "box", "#535c68", (0.44, 0.20, 0.16)), ("crayon_box", "box", "#badc58", (0.40, 0.44, 0.14)),
                   ("tape_roll", "cylinder", "#dff9fb", (0.36, 0.16, 0.36)), ("ruler_pack", "box", "#f0932b", (0.46, 0.30, 0.08)),
                   ("marker", "capsule", "#22a6b3", (0.16, 0.50, 0.16))],
}
# A few entities that also sit in a second category.
EXTRA = {"ice_cream": ["snack"], "milk_tea": ["dairy"], "cocoa_mug": ["dairy"], "juice_box": ["fruit"]}

def write_json(path, data):
    """One member per line; list elements one per line, each written compactly."""
    os.makedirs(os.path.dirname(path), exist_ok=True)
    def compact(v):
        return json.dumps(v, ensure_ascii=False, separators=(", ", ": "))
    lines = []
    items = list(data.items())
    for i, (k, v) in enumerate(items):
        end = "," if i + 1 < len(items) else ""
        if isinstance(v, list) and v and isinstance(v[0], (dict, list)):
            lines.append("  %s: [" % json.dumps(k))
            for j, e in enumerate(v):
                lines.append("    " + compact(e) + ("," if j + 1 < len(v) else ""))
            lines.append("  ]" + end)
        else:
            lines.append("  %s: %s%s" % (json.dumps(k), compact(v), end))
    with open(path, "w", encoding="utf-8") as f:
        f.write("{\n" + "\n".join(lines) + "\n}\n")

entities = []
for ci, cat in enumerate(CATEGORIES):
    for name, shape, color, size in ENTITIES[cat]:
        entities.append({"Name": name, "Type": ci + 1, "Categories": [cat] + EXTRA.get(name, []),
                         "Size": list(size), "Shape": shape, "Color": color})
write_json(os.path.join(HERE, "entities.json"), {"Categories": CATEGORIES, "Entities": entities})
NAMES = {cat: [e[0] for e in ENTITIES[cat]] for cat in CATEGORIES}
ALL = [e["Name"] for e in entities]

# ---------------------------------------------------------------- maps and levels
# Box kinds: 0 NormalBox, 1 LockBox, 2 SingleBox, 3 SingleBox2, 4 RoundBox, 5 ClosedBox,
# 6 SwitchBox, 7 ScrollBox, 8 MoveBox, 9 DropBox. Boxes are 6 columns wide and 4 rows high.
W, H = 6, 4
KIND_NAMES = ["NormalBox", "LockBox", "SingleBox", "SingleBox2", "RoundBox", "ClosedBox", "SwitchBox", "ScrollBox",
              "MoveBox", "DropBox"]

def box(kind, col, row, params):
    return {"Column": col, "Row": row, "Type": kind, "Params": params}

def grid(rows, cols, kind=0, limit=0, row0=0):
    return [box(kind, c * W, row0 + r * H, [limit]) for r in range(rows) for c in range(cols)]

def finish_map(mid, boxes):
    for i, b in enumerate(boxes):
        b["Serial"] = i + 1
    placements = [{"Serial": b["Serial"], "Column": b["Column"], "Row": b["Row"], "Type": KIND_NAMES[b["Type"]],
                   "Params": b["Params"]} for b in boxes]
    return {"Id": mid, "NextSerial": len(boxes) + 1, "Placements": placements}

def capacity_slots(boxes):
    """Slots the legacy filler can deal into (normal three-slot kinds, closed boxes left out), or None when unlimited."""
    total = 0
    for b in boxes:
        if b["Type"] in (2, 3, 5):
            continue
        if b["Params"][0] == 0:
            return None
        total += 3 * b["Params"][0]
    return total

def single_goods(boxes):
    return sum(b["Params"][0] for b in boxes if b["Type"] in (2, 3))

maps, levels = {}, {}

def pick_goods(level, triples, pool_cats):
    """Goods entries: some named entities, some category wildcards and, later, a few "?"."""
    entries = []
    names = [n for c in pool_cats for n in NAMES[c]]
    rng.shuffle(names)
    left = triples
    k = 0
    while left > 0:
        t = min(left, rng.choice([1, 1, 2, 2, 3]))
        r = rng.random()
        if level >= 15 and r < 0.15:
            entries.append({"Name": "?", "Triples": t})
        elif level >= 8 and r < 0.35:
            entries.append({"Name": "!" + rng.choice(pool_cats), "Triples": t})
        else:
            entries.append({"Name": names[k % len(names)], "Triples": t})
            k += 1
        left -= t
    return entries

def make_level(lid, mid, triples, time_limit, cats, **extra):
    data = {"Id": lid, "TimeLimit": time_limit, "MapId": mid, "EmptyRate": extra.pop("EmptyRate", 10),
            "GoodsEntries": pick_goods(lid, triples, cats), "Difficulty": extra.pop("Difficulty", 0),
            "LevelVersion": "v1", "DropLayerDefault": 1}
    data.update(extra)
    return data

# Level 1: three boxes; the guide drags slot 1 of box 1 to slot 2 of box 0, which completes a match.
maps[1] = finish_map(1, grid(1, 3, limit=2))
levels[1] = {"Id": 1, "TimeLimit": 300, "MapId": 1, "EmptyRate": 0, "LevelVersion": "v1", "DropLayerDefault": 1,
             "GoodsEntries": [{"Name": "apple", "Triples": 1}, {"Name": "cola_can", "Triples": 1},
                              {"Name": "donut", "Triples": 1}]}
custom1 = {"Data": [
    {"Pos": [{"Entity": 0, "Box": 0, "Layer": 0, "Pos": 0}, {"Entity": 0, "Box": 0, "Layer": 0, "Pos": 1},
             {"Entity": 0, "Box": 1, "Layer": 0, "Pos": 1}]},
    {"Pos": [{"Entity": 1, "Box": 1, "Layer": 0, "Pos": 0}, {"Entity": 1, "Box": 1, "Layer": 0, "Pos": 2},
             {"Entity": 1, "Box": 2, "Layer": 0, "Pos": 2}]},
    {"Pos": [{"Entity": 2, "Box": 2, "Layer": 0, "Pos": 0}, {"Entity": 2, "Box": 2, "Layer": 0, "Pos": 1},
             {"Entity": 2, "Box": 0, "Layer": 1, "Pos": 1}]},
]}

def layer_params(level):
    """Rows for the layered filler: a default row and, on later levels, one for the front layer."""
    rows = [{"Layer": -1, "Rate3A": 40, "Rate2A": 50, "T3A": 50, "T2A": 50, "Cross1A": [3, 2, 1],
             "Drift2A": 2, "Drift2ASplit": 1, "Cross2A": [2, 1], "Cross2ASplit": [1, 1]}]
    if level >= 30:
        rows.insert(0, {"Layer": 0, "Rate3A": -1, "Rate2A": 60, "T3A": 100, "T2A": 30, "Cross1A": [1, 1],
                        "Drift2A": 1, "Drift2ASplit": 1, "Cross2A": [1], "Cross2ASplit": [0, 1]})
    return rows

def cats_for(level):
    n = 2 + min(4, level // 8)
    return CATEGORIES[:n]

for lid in range(2, 51):
    cats = cats_for(lid)
    boxes = []
    extra = {}
    goods_boxes = 0
    if lid <= 5:
        boxes = grid(2, 3, limit=0)
    else:
        base_rows = 2 if lid < 25 else 3
        feature = [None, "single", "lock", "closed", "switch", "round", "drop", "single2", "scroll", "move"][(lid - 6) % 10] \
            if lid < 26 else ["lock", "round", "switch", "drop", "scroll", "move", "single", "closed", "single2", "mix"][(lid - 26) % 10]
        # A board with drop boxes is framed as three boxes across: the drop column takes the third
        # column and the shelves the first two. The level keeps the goods of a three-column board
        # (its drop column refills from above), so the goods of every other level stay as they were.
        shelf_cols = 2 if feature in ("drop", "mix") else 3
        boxes = grid(base_rows, shelf_cols, limit=0)
        goods_boxes = base_rows * (3 - shelf_cols)
        top = base_rows * H
        if feature == "single":
            boxes += [box(2, c * W, top, [3]) for c in range(3)]
        elif feature == "single2":
            boxes += [box(3, c * W, top, [4]) for c in range(3)]
        elif feature == "lock":
            boxes[1] = box(1, boxes[1]["Column"], boxes[1]["Row"], [0, 3])
            extra["LockBoxCount"] = 1
            extra["LockBoxParam"] = 4
        elif feature == "closed":
            boxes.append(box(5, 3 * W, 0, [0]))
        elif feature == "switch":
            boxes[4] = box(6, boxes[4]["Column"], boxes[4]["Row"], [0, 5])
        elif feature == "round":
            boxes[0] = box(4, boxes[0]["Column"], boxes[0]["Row"], [0, 4])
        elif feature == "drop":
            # A drop column of three boxes right of the shelves.
            boxes += [box(9, 2 * W, r * H, [0]) for r in range(3)]
            extra["DropLayerWeights"] = [{"Layer": 0, "Weight": 3}, {"Layer": 1, "Weight": 2}]
            extra["DropLayerDefault"] = 1
        elif feature == "scroll":
            boxes += [box(7, c * W, top, [0, 1, 2]) for c in range(3)]
        elif feature == "move":
            boxes += [box(8, c * W, top, [0, 0 if lid % 2 else 1, 2]) for c in range(3)]
        elif feature == "mix":
            boxes[0] = box(1, boxes[0]["Column"], boxes[0]["Row"], [0, 2])
            boxes[1] = box(6, boxes[1]["Column"], boxes[1]["Row"], [0, 6])
            boxes += [box(2, c * W, top, [2]) for c in range(2)]
            boxes += [box(9, 2 * W, r * H, [0]) for r in range(2)]
            extra["DropLayerWeights"] = [{"Layer": 0, "Weight": 1}]
    maps[lid] = finish_map(lid, boxes)
    normal = sum(1 for b in boxes if b["Type"] not in (2, 3, 5)) + goods_boxes
    # Two to four layers of goods over the normal boxes, plus what the single boxes hold.
    triples = max(4, normal * (2 + lid // 20) - 1) + single_goods(boxes) // 3
    time_limit = 90 + triples * 8
    difficulty = 2 if lid % 10 == 0 else (1 if lid % 5 == 0 else 0)
    fields = dict(extra)
    fields["Difficulty"] = difficulty
    fields["EmptyRate"] = 10 if lid < 20 else (-1 if lid % 7 == 0 else 15)
    # Every level keeps room in its front layer: a full front layer is a dead end at the start.
    # Chained boxes (the lock boxes and the level's lock chains) take no goods until their links
    # break, which takes triples: the front layer keeps one more free slot for each of them, so the
    # open boxes have the room to make the first triples.
    chained = sum(1 for b in boxes if b["Type"] == 1) + extra.get("LockBoxCount", 0)
    fields["LayerEmptySpecs"] = [{"Layer": 0, "EmptySlots": 2 + chained}]
    if lid >= 12:
        fields["HiddenCount"] = min(4, lid // 12)
        fields["SwapSpans"] = [{"Layer": 0, "EmptySlots": 2}]
        fields["DefaultSwapSpan"] = 1
        fields["SwapRates"] = [{"Layer": 0, "EmptySlots": 30}]
        fields["DefaultSwapRate"] = 20
    if lid >= 16:
        fields["GiftCount"] = 1
    if lid >= 20:
        fields["LadyBugCount"] = 2
    if lid >= 24:
        fields["LockChainCount"] = 2
    if lid >= 20 and lid % 2 == 0:
        fields["LayerParams"] = layer_params(lid)
        if single_goods(boxes):
            fields["SingleForwardFill"] = [1, 0]
    if lid >= 6 and single_goods(boxes):
        fields["SingleSwapCount"] = 1
    if difficulty:
        fields["Ease"] = 3
        fields["Assist"] = 1
    if lid % 9 == 0:
        # The first box's parameters replaced for this level: at most three layers.
        fields["BoxParamOverrides"] = [{"BoxSerial": 1, "Params": [3]}]
    levels[lid] = make_level(lid, lid, triples, time_limit, cats, **fields)

# Easier variants of the hard levels: fewer goods and more time after repeated failures.
variants = {}
for lid, data in levels.items():
    if data.get("Ease", 0) > 0:
        for v in (1, 2) if data["Difficulty"] == 2 else (1,):
            vd = json.loads(json.dumps(data))
            vd["TimeLimit"] = data["TimeLimit"] + 30 * v
            vd["HiddenCount"] = 0
            vd["Ease"] = 3 if v == 1 and data["Difficulty"] == 2 else 0
            vd["LevelVersion"] = "v1_easy%d" % v
            variants["%d_%d" % (lid, v)] = vd

out = os.path.join(HERE, "levels")
mout = os.path.join(HERE, "maps")
for d in (out, mout):
    os.makedirs(d, exist_ok=True)
    for f in os.listdir(d):
        if f.endswith(".json"):
            os.remove(os.path.join(d, f))
for lid, data in levels.items():
    write_json(os.path.join(out, "%d.json" % lid), data)
for name, data in variants.items():
    write_json(os.path.join(out, name + ".json"), data)
for mid, data in maps.items():
    write_json(os.path.join(mout, "%d.json" % mid), data)
write_json(os.path.join(HERE, "custom_levels", "1.json"), custom1)
write_json(os.path.join(HERE, "level_config.json"), {"level_repeat": 50, "level_max": 80})
with open(os.path.join(HERE, "repeat_level.txt"), "w") as f:
    # Levels 51-80 replay levels of the starter set, the later ones harder.
    for n in range(30):
        src = 11 + (n * 7) % 40
        diff = 2 if n % 10 == 9 else (1 if n % 5 == 4 else 0)
        f.write("%d,%d\n" % (src, diff))
with open(os.path.join(HERE, "delete_entity.txt"), "w") as f:
    f.write("")
write_json(os.path.join(HERE, "adjust_hide.json"), {
    "Entries": [{"Name": n, "OffsetX": 0.0, "OffsetY": 0.05, "Scale": 0.8} for n in ("cherry", "lollipop", "dice")],
    "ExcludedNames": ["cherry"]})
print("levels", len(levels), "variants", len(variants), "maps", len(maps), "entities", len(entities))
