#!/usr/bin/env python3
"""Writes one goods template per entity of entities.json into assets/templates/entities/: a root with
its "center" child at half height and a "model" child whose GoodsModel component builds the shape's
mesh in the entity's colour and size. Run it again after changing the catalogue."""
import json, os

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "templates", "entities")
os.makedirs(OUT, exist_ok=True)
with open(os.path.join(HERE, "entities.json"), encoding="utf-8") as f:
    catalogue = json.load(f)
names = set()
for e in catalogue["Entities"]:
    x, y, z = e["Size"]
    half = round(y / 2, 4)
    names.add(e["Name"])
    template = {
        "format": 1,
        "class": "BoardModel",
        "root": {
            "name": e["Name"],
            "components": [{"class": "BoardModel"}],
            "children": [
                {"name": "center", "transform": {"position": [0, half, 0]}},
                {"name": "model", "transform": {"position": [0, half, 0]},
                 "components": [{"class": "GoodsModel", "fields": {
                     "shape": e.get("Shape", "box"), "color": e.get("Color", "#ffffff"), "size": [x, y, z]}}]},
            ],
        },
    }
    with open(os.path.join(OUT, e["Name"] + ".json"), "w", encoding="utf-8") as f:
        json.dump(template, f, indent=1)
        f.write("\n")
# The gift wrapping every goods may hide under.
gift = {"format": 1, "class": "BoardModel", "root": {"name": "gift_red", "components": [{"class": "BoardModel"}],
        "children": [{"name": "center", "transform": {"position": [0, 0.18, 0]}},
                     {"name": "model", "transform": {"position": [0, 0.18, 0]},
                      "components": [{"class": "GoodsModel", "fields": {"shape": "box", "color": "#e8283c",
                                                                          "size": [0.36, 0.36, 0.36]}}]}]}}
with open(os.path.join(OUT, "gift_red.json"), "w", encoding="utf-8") as f:
    json.dump(gift, f, indent=1)
    f.write("\n")
