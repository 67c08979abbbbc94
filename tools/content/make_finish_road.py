#!/usr/bin/env python3
"""Writes the finish road templates under data/templates/finish/.

road.json  one road section, its walls tinted by its place along the road: child 0 the road
           surface (a unit plane the road scales to the section), child 1 the wall group: one wall across the road, a
           low base and a tall upper block (both dent under fire), its health in big type in front,
           an armour plating shown on armoured walls, and a gold coin hidden inside the upper
           block that drops loose when the wall collapses.
end.json   the end piece: a gold wall across the whole road that no row can break, so a row that
           has broken every wall stops there.
line.json  the finish line across the road (tag "Finish": the row closes up when it crosses).
flag.json  the high-score flag. Its pivot sits 3.5 below the pole's foot: the road places the
           flag at world y -3.5 when it stands on the ground.

Run from anywhere: python3 tools/content/make_finish_road.py
"""
import json
import os

OUT = os.path.join(os.path.dirname(__file__), "..", "..", "data", "templates", "finish")

# One wall across the whole road: at the finish the row closes up to 0.5 apart, so walls side by
# side would leave the coins of every lane but one on the road.
WALL_XS = [0.0]
WALL_W = 8.6
BASE_H = 0.4
UPPER_H = 2.4
DEPTH = 0.9


def renderer(mesh, name, color, **extra):
    m = {"name": name, "color": color}
    m.update(extra)
    return {"type": "MeshRenderer", "mesh": mesh, "materials": [m]}


def box(name, pos, scale, color, mesh="box", material=None, rotation=None, shadow=False):
    node = {"name": name, "position": pos, "scale": scale,
            "components": [renderer(mesh, material or ("Fin " + name), color)]}
    node["components"][0]["castShadow"] = shadow
    if rotation:
        node["rotation"] = rotation
    return node


def wall(name, x):
    top = BASE_H + UPPER_H
    at = "Walls/" + name + "/"  # references run from the template's root
    return {
        "name": name,
        "tag": "FinWall",
        "position": [x, 0, 0],
        "components": [
            {"type": "FinWall", "_wallHealth": 10, "WallHealthText": at + "HealthText",
             "WallMoney": at + "Money", "Wall": at + "Body", "Armor": at + "Body/Armor",
             "WallRenderers": [at + "Body/Base", at + "Body/UpperHolder/Upper"]},
            {"type": "BoxCollider", "isTrigger": True, "center": [0, top / 2, 0],
             "size": [WALL_W, top, DEPTH]},
        ],
        "children": [
            {"name": "Body", "children": [
                box("Base", [0, BASE_H / 2, 0], [WALL_W, BASE_H, DEPTH], "#e0583a",
                    mesh="dented_box", material="Fin Wall Base", shadow=True),
                {"name": "UpperHolder", "position": [0, BASE_H, 0], "children": [
                    box("Upper", [0, UPPER_H / 2, 0], [WALL_W - 0.1, UPPER_H, DEPTH - 0.1],
                        "#ff7b54", mesh="dented_box", material="Fin Wall"),
                    box("Cap", [0, UPPER_H + 0.08, 0], [WALL_W, 0.16, DEPTH],
                        "#ffd0a8", material="Fin Wall Cap"),
                ]},
                {"name": "Armor", "active": False, "children": [
                    box("PlateLow", [0, 0.9, -DEPTH / 2 - 0.06], [WALL_W + 0.06, 0.5, 0.12],
                        "#6b7787", material="Fin Armor"),
                    box("PlateHigh", [0, 2.1, -DEPTH / 2 - 0.06], [WALL_W + 0.06, 0.5, 0.12],
                        "#6b7787", material="Fin Armor"),
                    box("Rim", [0, top + 0.12, 0], [WALL_W + 0.1, 0.1, DEPTH + 0.1],
                        "#9aa6b5", material="Fin Armor Rim"),
                ]},
            ]},
            {"name": "HealthText", "position": [0, 1.55, -DEPTH / 2 - 0.3], "components": [
                {"type": "WorldText", "text": "10", "fontSize": 1.15, "color": "#FFFFFF",
                 "outlineWidth": 5, "outlineColor": "#3a1208E0"}]},
            # The loose coin reaches across the road, so a closed-up row picks it up in any lane.
            {"name": "Money", "tag": "FinMoney", "position": [0, 1.0, 0], "components": [
                {"type": "BoxCollider", "isTrigger": True, "center": [0, 0, 0],
                 "size": [WALL_W, 2.0, 1.2]}],
             "children": [
                 box("Coin", [0, 0, 0], [1.1, 0.14, 1.1], "#ffcc33", mesh="cylinder",
                     material="Fin Coin", rotation=[90, 0, 0]),
                 box("Rim", [0, 0, -0.08], [0.75, 0.05, 0.75], "#ffe680", mesh="cylinder",
                     material="Fin Coin Rim", rotation=[90, 0, 0]),
             ]},
        ],
    }


# One colour a section, warm to hot to deep, so the walls visibly harden along the road.
PALETTE = ["#ffb347", "#ff7b54", "#ff5e7e", "#e8489a", "#b04ad8", "#7b5cff", "#4a7dff",
           "#2fb6e8", "#2ecf9a", "#8fd14f", "#f2c12e", "#f28c28", "#e0483a"]


def road():
    return {
        "name": "FinRoad",
        "components": [{"type": "WallPalette", "colors": PALETTE}],
        "children": [
            {"name": "Road", "position": [0, 0.01, 0], "components": [
                renderer("plane", "Fin Road", "#9fb4d6", mainTexture="textures/road.png",
                         textureScale=[1, 1])]},
            {"name": "Walls", "children": [wall(n, x) for n, x in zip(["Middle"], WALL_XS)]},
        ],
    }


def end():
    h = 4.2
    return {
        "name": "FinEnd",
        "children": [
            {"name": "Road", "position": [0, 0.01, 0.5], "scale": [9, 1, 10], "components": [
                renderer("plane", "Fin End Road", "#f5d67a")]},
            {"name": "EndWall", "tag": "FinWall", "position": [0, 0, 0], "components": [
                {"type": "FinWall", "_wallHealth": 1000000000, "Wall": "EndWall/Body",
                 "WallRenderers": ["EndWall/Body/Base", "EndWall/Body/Top"]},
                {"type": "BoxCollider", "isTrigger": True, "center": [0, h / 2, 0],
                 "size": [9.6, h, 1.2]}],
             "children": [
                 {"name": "Body", "children": [
                     box("Base", [0, 0.5, 0], [9.6, 1.0, 1.2], "#d9a520", mesh="dented_box",
                         material="Fin End Base", shadow=True),
                     box("Top", [0, 1.0 + (h - 1.0) / 2, 0], [9.4, h - 1.0, 1.0], "#ffc83d",
                         mesh="dented_box", material="Fin End"),
                     box("Stripe", [0, h - 0.35, -0.52], [9.4, 0.25, 0.04], "#fff3c4",
                         material="Fin End Stripe"),
                 ]},
                 {"name": "Label", "position": [0, 2.3, -0.9], "components": [
                     {"type": "WorldText", "text": "FINISH", "fontSize": 1.3, "color": "#FFFFFF",
                      "outlineWidth": 5, "outlineColor": "#5a3b00E0"}]},
             ]},
        ],
    }


def line():
    checks = []
    for i in range(18):
        for row in range(2):
            if (i + row) % 2 == 0:
                checks.append(box("Check%d_%d" % (i, row), [-4.25 + i * 0.5, 0.015, -0.25 + row * 0.5],
                                  [0.5, 1, 0.5], "#1e293b", mesh="plane", material="Fin Check"))
    return {
        "name": "FinishLine",
        "tag": "Finish",
        "components": [{"type": "BoxCollider", "isTrigger": True, "center": [0, 1.5, 0],
                        "size": [9.4, 3, 0.6]}],
        "children": [box("White", [0, 0.012, 0], [9, 1, 1], "#f8fafc", mesh="plane",
                         material="Fin Line")] + checks,
    }


def flag():
    foot = 3.5
    return {
        "name": "HighScoreFlag",
        "children": [
            box("Pole", [0, foot + 1.6, 0], [0.12, 3.2, 0.12], "#e2e8f0", mesh="cylinder",
                material="Flag Pole"),
            box("Cloth", [0.62, foot + 2.75, 0], [1.1, 0.75, 0.05], "#e11d48",
                material="Flag Cloth"),
            box("Foot", [0, foot + 0.05, 0], [0.5, 0.1, 0.5], "#475569", mesh="cylinder",
                material="Flag Foot", shadow=True),
            {"name": "Label", "position": [0.62, foot + 3.55, 0], "components": [
                {"type": "WorldText", "text": "BEST", "fontSize": 0.55, "color": "#FFFFFF",
                 "outlineWidth": 4, "outlineColor": "#7f1d1dE0"}]},
        ],
    }


def main():
    os.makedirs(OUT, exist_ok=True)
    for name, data in [("road", road()), ("end", end()), ("line", line()), ("flag", flag())]:
        with open(os.path.join(OUT, name + ".json"), "w") as f:
            json.dump(data, f, indent=1)
            f.write("\n")


if __name__ == "__main__":
    main()
