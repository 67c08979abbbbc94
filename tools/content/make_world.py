#!/usr/bin/env python3
"""Writes the world around the track: data/textures/grass.png and data/templates/world.json.

The track is a strip 9 wide; without ground on both sides it floats in a pale void. The world is
trees, bushes and rocks scattered beside the road over a wide field (the field itself, a tiled
grass texture on one big plane just below the road, belongs to each level, which tints it), so that the speed of the run reads from what scrolls by. Props
stay clear of the road and its shoulders (|x| >= 7) and thin out with distance from it; the fog of
the camera hides the far end. Placement is seeded, so the output only changes with this script.

Run from anywhere: python3 tools/content/make_world.py
"""
import json
import math
import os
import random
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_level_texture import write_png  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
TEXTURE = os.path.join(ROOT, "data", "textures", "grass.png")
TEMPLATE = os.path.join(ROOT, "data", "templates", "world.json")

SIZE = 128          # texture pixels, tileable
TILE_METRES = 12.0  # one texture tile on the ground
FIELD_WIDTH = 420.0
FIELD_FROM, FIELD_TO = -80.0, 760.0  # z range: before the start to past the longest finish road
PROP_FROM, PROP_TO = -20.0, 720.0


def tile_noise(rng, cells):
    """Value noise on a torus, so the texture tiles without a seam."""
    grid = [[rng.random() for _ in range(cells)] for _ in range(cells)]

    def at(u, v):
        x, y = u * cells, v * cells
        x0, y0 = int(x) % cells, int(y) % cells
        x1, y1 = (x0 + 1) % cells, (y0 + 1) % cells
        fx, fy = x - math.floor(x), y - math.floor(y)
        fx, fy = fx * fx * (3 - 2 * fx), fy * fy * (3 - 2 * fy)
        a = grid[y0][x0] * (1 - fx) + grid[y0][x1] * fx
        b = grid[y1][x0] * (1 - fx) + grid[y1][x1] * fx
        return a * (1 - fy) + b * fy

    return at


def grass_rows():
    rng = random.Random(11)
    coarse, fine = tile_noise(rng, 4), tile_noise(rng, 16)
    rows = []
    for y in range(SIZE):
        row = bytearray()
        for x in range(SIZE):
            u, v = x / SIZE, y / SIZE
            n = 0.6 * coarse(u, v) + 0.4 * fine(u, v)
            speck = rng.random() < 0.04
            # The material colour tints this; keep the texture a light, slightly varied grey-green.
            g = 0.80 + 0.20 * n + (0.06 if speck else 0.0)
            r = g * (0.93 + 0.05 * fine(v, u))
            b = g * 0.9
            row += bytes(int(max(0, min(1, c)) * 255) for c in (r, g, b)) + b"\xff"
        rows.append(bytes(row))
    return rows


def mesh(name, shape, colour, position, scale, rotation=(0, 0, 0), shadow=False):
    node = {"name": name, "position": [round(c, 2) for c in position],
            "scale": [round(c, 2) for c in scale],
            "components": [{"type": "MeshRenderer", "mesh": shape, "castShadow": shadow,
                            "materials": [{"name": "World " + name, "color": colour}]}]}
    if any(rotation):
        node["rotation"] = [round(c, 1) for c in rotation]
    return node


def tree(rng, i, x, z):
    height = rng.uniform(2.6, 4.2)
    crown = rng.uniform(2.0, 3.0)
    green = rng.choice(["#3f9e4a", "#4caf50", "#37894a", "#5bb85c"])
    return {"name": f"Tree{i}", "position": [round(x, 2), 0, round(z, 2)], "children": [
        mesh("Trunk", "cylinder", "#8a5a36", (0, height * 0.3, 0), (0.35, height * 0.6, 0.35)),
        mesh("Crown", "sphere", green, (0, height * 0.6 + crown * 0.35, 0), (crown, crown * 1.1, crown),
             shadow=True),
    ]}


def bush(rng, i, x, z):
    s = rng.uniform(0.9, 1.6)
    green = rng.choice(["#5cbf5a", "#6cc763", "#4fa84f"])
    return mesh(f"Bush{i}", "sphere", green, (x, s * 0.3, z), (s * 1.3, s * 0.8, s), shadow=True)


def rock(rng, i, x, z):
    s = rng.uniform(0.7, 1.5)
    grey = rng.choice(["#9aa0a6", "#b0b4b8", "#8d9399"])
    return mesh(f"Rock{i}", "sphere", grey, (x, s * 0.2, z), (s * 1.4, s * 0.7, s * 1.1),
                (0, rng.uniform(0, 180), 0), shadow=True)


def props():
    rng = random.Random(7)
    out = []
    z = PROP_FROM
    i = 0
    while z < PROP_TO:
        for side in (-1, 1):
            # Near the road: a dense band the eye reads speed from; further out: sparse.
            for band, (near, far, chance) in enumerate(((7.5, 14, 0.9), (14, 32, 0.6), (32, 70, 0.35))):
                if rng.random() > chance:
                    continue
                x = side * rng.uniform(near, far)
                zz = z + rng.uniform(-1.5, 1.5)
                kind = rng.random()
                if kind < 0.45:
                    out.append(tree(rng, i, x, zz))
                elif kind < 0.8:
                    out.append(bush(rng, i, x, zz))
                else:
                    out.append(rock(rng, i, x, zz))
                i += 1
        z += 5.0
    return out


def world():
    shoulders = [mesh(f"Shoulder{'LR'[i]}", "box", "#d9c9a3", (side * 5.2, -0.09, (FIELD_FROM + FIELD_TO) / 2),
                      (1.6, 0.05, FIELD_TO - FIELD_FROM)) for i, side in enumerate((-1, 1))]
    return {"name": "World", "children": [*shoulders, {"name": "Props", "children": props()}]}


if __name__ == "__main__":
    write_png(TEXTURE, SIZE, grass_rows())
    with open(TEMPLATE, "w") as f:
        json.dump(world(), f, indent=1)
        f.write("\n")
    print("wrote", os.path.normpath(TEXTURE), "and", os.path.normpath(TEMPLATE))
