#!/usr/bin/env python3
"""Writes the nine levels of the level order: data/levels/Level_1.json .. Level_9.json.

Each level is a short list of beats along the road (a gate row, a waiting gun, a weapon door, a
crate, an obstacle, a trap, a floor platform), so that pacing reads at a glance and a level can be
retuned by changing a number here. The row runs at about 9 units a second: a beat every 20 to 30
units is one decision every 2 to 3 seconds.

Pacing: level 1 teaches gates, level 2 adds a weapon door, level 3 crates, level 4 obstacles,
level 5 moving floors; levels 6 to 9 combine them with locked, limited, merge and moving gates and
traps, and grow longer and harder (fewer free guns, more negative gates, tougher obstacles).

Gate values: Fire Rate and Range gates bank their value (times the gate multiplier) into the stat
curves of the player scene; a Damage gate banks a tenth of its value as extra damage on every later
hit, which also makes every later gate climb faster when shot. Damage gates are therefore small and
limited (a fixed step per shot), and the player scene caps what one gate banks, so that a good run
grows strong without the gate values running away.

Run from anywhere: python3 tools/content/make_levels.py
"""
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_world import FIELD_FROM, FIELD_TO, FIELD_WIDTH, TILE_METRES  # noqa: E402

ROOT = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", ".."))
LEVELS = os.path.join(ROOT, "data", "levels")

GATE = {"rate": "templates/gates/fire_rate.json", "damage": "templates/gates/damage.json",
        "range": "templates/gates/range.json", "merge": "templates/gates/merge.json"}
GATE_TYPE = {"rate": 0, "damage": 1, "range": 2, "merge": 3}
TRACK = "templates/track/"
GUN = "templates/gun.json"
# Past the finish line the floor carries the finish road and its walls.
FINISH_ROAD = 140.0

# What one shot adds to a Damage gate: a gate passes through a hundred shots or more late in a
# level, when the row is wide and fires fast.
DAMAGE_STEP = 0.2

PAIR = (-1.45, 1.45)
TRIPLE = (-2.9, 0.0, 2.9)


# --- beats -----------------------------------------------------------------------------------------

def gate(kind, value=0, locked=None, step=None):
    """One gate of a row: `locked` is the lock value to shoot off, `step` a limited gate's step.

    Damage gates are always limited: their banked value is added to every later hit, so a Damage
    gate that climbed by the damage of each shot would feed on itself."""
    if kind == "damage" and step is None:
        step = DAMAGE_STEP
    g = {"kind": kind, "value": value}
    if locked is not None:
        g["locked"] = locked
    if step is not None:
        g["step"] = step
    return g


def falling(kind, value):
    """A red gate whose value falls with every shot: shooting it never makes it worth taking."""
    return gate(kind, value, step=-DAMAGE_STEP if kind == "damage" else -1)


def row(z, *gates):
    return ("row", z, gates)


def gun(x, z, level=0):
    return ("gun", z, (x, level))


def door(z, needs=(5, 10, 16), levels=(0, 1, 2), bullets=40):
    return ("door", z, (list(needs), list(levels), bullets))


def crate(x, z, size="small", health=None, level=None):
    return ("crate", z, (x, size, health, level))


def obstacle(kind, x, z, health=None):
    return ("obstacle", z, (kind, x, health))


def trap(kind, x, z):
    return ("trap", z, (kind, x))


def floor(kind, z):
    return ("platform", z, kind)


def moving_gate(x, z, kind="range", value=5, sway=2.6):
    return ("moving", z, (x, kind, value, sway))


# --- nodes -----------------------------------------------------------------------------------------

def placed(template, name, pos, overrides=None):
    n = {"template": template, "name": name, "position": [round(v, 3) for v in pos]}
    if overrides:
        n["overrides"] = overrides
    return n


def gate_node(row_name, name, x, g, neighbours):
    behaviour = {"_gateValue": g["value"]}
    if "locked" in g:
        behaviour.update(isLockedGate=True, _lockedGateValue=g["locked"])
    if "step" in g:
        behaviour.update(isLimitedGate=True, LimitValue=g["step"])
    behaviour["NeighbourGates"] = ["/Gates/%s/%s" % (row_name, n) for n in neighbours]
    return placed(GATE[g["kind"]], name, [x, 0, 0], {"GateBehaviour": behaviour})


def gate_row(index, z, gates):
    name = "Row%d" % index
    xs = PAIR if len(gates) == 2 else TRIPLE if len(gates) == 3 else (0.0,)
    names = {1: ["Middle"], 2: ["Left", "Right"], 3: ["Left", "Middle", "Right"]}[len(gates)]
    children = [gate_node(name, names[i], xs[i], g, [n for n in names if n != names[i]])
                for i, g in enumerate(gates)]
    return {"name": name, "position": [0, 0, z], "children": children}


CRATES = {"small": "crate_small.json", "medium": "crate_medium.json", "large": "crate_large.json"}
OBSTACLES = {"wall": "obstacle_wall.json", "spike": "obstacle_spike.json",
             "saw": "obstacle_saw.json", "sweeper": "obstacle_side_to_side.json"}
TRAPS = {"hammer": "trap_hammer.json", "piston": "trap_piston.json", "mine": "trap_mine.json"}
PLATFORMS = {"slow": "platform_backward.json", "boost": "platform_forward.json",
             "left": "platform_left.json", "right": "platform_right.json"}


def track_object(kind, z, args, counter):
    counter[kind] = counter.get(kind, 0) + 1
    n = counter[kind]
    if kind == "gun":
        x, level = args
        return placed(GUN, "Gun%d" % n, [x, 0, z],
                      {"WeaponController": {"_weaponState": 0, "_currentLevel": level}})
    if kind == "door":
        needs, levels, bullets = args
        return placed(TRACK + "weapon_door.json", "WeaponDoor%d" % n, [0, 0, z], {
            "WeaponDoorController": {"_doorNeedXps": needs, "_weaponLevels": levels,
                                     "_maxBulletCount": bullets}})
    if kind == "crate":
        x, size, health, level = args
        over = {}
        if health is not None:
            over["_maxHealth"] = health
        if level is not None:
            over["_weaponLevel"] = level
        return placed(TRACK + CRATES[size], "Crate%d" % n, [x, 0, z],
                      {"CollectableController": over} if over else None)
    if kind == "obstacle":
        what, x, health = args
        over = None
        if health is not None and what != "sweeper":
            over = {"Obstacles": {"ObstacleHealth": health}}
        return placed(TRACK + OBSTACLES[what], "%s%d" % (what.capitalize(), n), [x, 0, z], over)
    if kind == "trap":
        what, x = args
        return placed(TRACK + TRAPS[what], "%s%d" % (what.capitalize(), n), [x, 0, z])
    if kind == "platform":
        return placed(TRACK + PLATFORMS[args], "%sFloor%d" % (args.capitalize(), n), [0, 0.03, z])
    if kind == "moving":
        x, what, value, sway = args
        behaviour = {"_gateType": GATE_TYPE[what], "_gateValue": value}
        if what == "damage":  # limited, like every Damage gate (see gate())
            behaviour.update(isLimitedGate=True, LimitValue=DAMAGE_STEP)
        return placed(TRACK + "moving_gate.json", "MovingGate%d" % n, [x, 0, z], {
            "GateBehaviour": behaviour, "ObstacleMovement": {"target": [sway, 0, 0]}})
    raise ValueError(kind)


def floor_node(number, finish, colour):
    length = finish + FINISH_ROAD + 10.0
    return {"name": "Floor", "position": [0, -0.05, round(length / 2 - 10.0, 3)],
            "scale": [9, 0.1, length], "components": [
                {"type": "MeshRenderer", "mesh": "box", "materials": [{
                    "name": "Floor %d" % number, "color": colour, "mainTexture": "textures/road.png",
                    "textureScale": [1, round(length / 9.0, 3)]}]},
                {"type": "BoxCollider", "isTrigger": False, "size": [1, 1, 1]}]}


def ground_node(label, colour):
    """The field on both sides of the road, tinted per level so that each level reads apart."""
    length = FIELD_TO - FIELD_FROM
    return {"name": "Ground", "position": [0, -0.12, (FIELD_FROM + FIELD_TO) / 2],
            "scale": [FIELD_WIDTH, 1, length], "components": [{
                "type": "MeshRenderer", "mesh": "plane", "materials": [{
                    "name": "Ground %s" % label, "color": colour,
                    "mainTexture": "textures/grass.png",
                    "textureScale": [round(FIELD_WIDTH / TILE_METRES, 3),
                                     round(length / TILE_METRES, 3)]}]}]}


# From this level on, every finish wall may be armoured (half of them, 1.5 times the health).
ARMOURED_FROM = 5


def finish_node(number, finish):
    return {"name": "Finish", "position": [0, 0, finish], "components": [{
        "type": "LevelEnd", "WallArmor": number >= ARMOURED_FROM, "FinRoadTemplate": "templates/finish/road.json",
        "EndTemplate": "templates/finish/end.json", "HighScoreFlag": "Finish/HighScoreFlag"}],
        "children": [placed("templates/finish/line.json", "FinishLine", [0, 0, 0]),
                     dict(placed("templates/finish/flag.json", "HighScoreFlag", [0, 0, 0]),
                          active=False)]}


GROUPS = [("gun", "WaitingGuns"), ("door", "WeaponDoors"), ("crate", "Crates"),
          ("obstacle", "Obstacles"), ("trap", "Traps"), ("platform", "Platforms"),
          ("moving", "MovingGates")]


class BeatError(Exception):
    """A beat that cannot become nodes; the message names the level and the beat."""


def built(number, beat, make):
    """make() for one beat, its failure turned into a BeatError naming the level and the beat."""
    kind, z, args = beat
    try:
        return make()
    except KeyError as e:
        why = "unknown name %s" % e
    except (ValueError, TypeError, IndexError) as e:
        why = str(e) or type(e).__name__
    raise BeatError("level %d, beat %s at z %s %r: %s" % (number, kind, z, args, why))


def gun_ladder(k, number):
    """The level of the k-th waiting gun of level `number`, by its place along the road.

    A sawtooth that climbs (Lv.2 3 4, then 3 4 5, ...), so that the guns a row collects are
    mostly of different levels and stand side by side instead of merging into one; every second
    level hands out guns one level lower, so that later levels ask more of the upgrades."""
    return max(0, 1 + k % 3 + k // 3 - (number - 1) // 2)


def climbing_guns(number, beats):
    guns = sorted((b for b in beats if b[0] == "gun"), key=lambda b: (b[1], b[2][0]))
    ladder = {id(b): gun_ladder(k, number) for k, b in enumerate(guns)}
    return [("gun", z, (a[0], ladder[id(b)])) if kind == "gun" else b
            for b in beats for kind, z, a in [b]]


def level(number, finish, road, ground, beats):
    beats = sorted(climbing_guns(number, beats), key=lambda b: b[1])
    for kind, z, args in beats:
        if not 10 <= z <= finish - 15:
            raise BeatError("level %d, beat %s at z %s %r: off the track (10 to %s)"
                            % (number, kind, z, args, finish - 15))
    row_beats = [b for b in beats if b[0] == "row"]
    rows = [built(number, b, lambda i=i, b=b: gate_row(i + 1, b[1], b[2]))
            for i, b in enumerate(row_beats)]
    children = [floor_node(number, finish, road), ground_node(number, ground)]
    if rows:
        children.append({"name": "Gates", "children": rows})
    counter = {}
    for kind, group in GROUPS:
        items = [built(number, b, lambda b=b: track_object(b[0], b[1], b[2], counter))
                 for b in beats if b[0] == kind]
        if items:
            children.append({"name": group, "children": items})
    children.append(finish_node(number, finish))
    return {"LevelTemplate": {"name": "Track_%d" % number, "children": children}}


# --- the nine levels -------------------------------------------------------------------------------

def level_1():
    """Gates only: a good-or-bad pair first, then triples, limited, locked and merge gates."""
    return level(1, 280, "#8fa3c2", "#8fd16a", [
        gun(0, 18, 0),
        row(30, gate("damage", 2), gate("rate", 10)),
        gun(-2, 42, 0), gun(2, 42, 1),
        row(55, gate("range", -6), gate("rate", -4)),
        gun(-1.8, 67, 0),
        row(80, gate("rate", 0, step=1), falling("damage", -2), gate("range", 8, step=-1)),
        gun(-2.5, 92, 1),
        row(105, gate("damage", 4, locked=12), gate("range", 10)),
        gun(1.5, 117, 0), gun(2.5, 117, 0),
        row(130, gate("rate", 12), falling("damage", -3), gate("range", 12)),
        gun(-2, 142, 2),
        row(155, gate("rate", 4, locked=8, step=2), gate("damage", -4)),
        gun(-2, 168, 1), gun(2, 168, 1),
        row(180, gate("range", 8), falling("damage", -2), gate("rate", 12)),
        gun(-2.2, 192, 0), gun(2.2, 192, 0),
        row(205, gate("merge"), gate("rate", 10)),
        gun(2, 218, 1),
        row(230, gate("damage", 4), gate("range", 15)),
        gun(-1.5, 242, 0), gun(-2.5, 242, 0),
        row(258, gate("rate", 12), gate("range", -8)),
    ])


def level_2():
    """The weapon door: shoot the racks full to free a better gun, then drive through its door."""
    return level(2, 300, "#86b3a8", "#e3cf8f", [
        gun(0, 18, 0),
        row(30, gate("rate", 12), gate("damage", -3)),
        gun(-2, 44, 0), gun(-2.6, 44, 0),
        row(58, gate("range", 15), falling("range", -8), gate("rate", 8)),
        door(90, needs=(4, 8, 14), levels=(1, 2, 3), bullets=30),
        gun(2, 112, 1),
        row(126, gate("damage", 2), falling("rate", -8), gate("rate", 10)),
        gun(-2, 140, 0), gun(2, 140, 1),
        row(154, gate("damage", 3), gate("range", 12)),
        door(186, needs=(6, 12, 20), levels=(1, 2, 3), bullets=40),
        gun(1.5, 208, 1), gun(2.5, 208, 0),
        row(222, gate("rate", 0, step=1), gate("damage", -4)),
        gun(-2, 236, 1),
        row(250, gate("merge"), falling("damage", -3), gate("range", 10)),
        row(276, gate("damage", 4, locked=12), falling("rate", -6), gate("rate", 10)),
    ])


def level_3():
    """Crates: shoot them open for a gun, and their bullets ride on to fill the door ahead."""
    return level(3, 320, "#a3a0c8", "#d9a35c", [
        gun(0, 18, 0),
        row(30, gate("range", 12), falling("rate", -8), gate("damage", 2)),
        crate(-2.2, 50, "small"), crate(2.2, 56, "small"),
        row(72, gate("rate", 12), gate("damage", 2)),
        crate(0, 92, "medium"),
        door(118, needs=(5, 10, 16), levels=(1, 2, 3), bullets=35),
        gun(-2, 138, 1),
        row(150, gate("range", 12), falling("damage", -3), gate("rate", 8)),
        crate(-2.4, 170, "small"), crate(0, 176, "medium"), crate(2.4, 182, "small"),
        row(198, gate("rate", 10), falling("range", -10), gate("range", 8)),
        crate(0, 218, "large"),
        door(244, needs=(8, 14, 22), levels=(2, 3, 4), bullets=40),
        gun(2, 262, 1),
        row(276, gate("merge"), gate("damage", 3)),
        row(300, gate("range", 15), falling("damage", -4), gate("rate", 8, step=1)),
    ])


def level_4():
    """Obstacles: walls to shoot down, spikes and saws to steer round."""
    return level(4, 340, "#9aa6b2", "#6fb58a", [
        gun(0, 18, 0), gun(-2, 30, 0),
        row(44, gate("rate", 12), gate("range", -8)),
        obstacle("wall", -2.2, 64), obstacle("wall", 2.2, 72),
        gun(2, 84, 1),
        row(98, gate("damage", 2), falling("rate", -10), gate("range", 12)),
        obstacle("saw", 0, 116), obstacle("spike", 2.4, 126),
        gun(2, 142, 0), gun(-2, 142, 1),
        row(156, gate("range", 12), gate("damage", -4)),
        obstacle("sweeper", 0, 178),
        gun(-2.2, 192, 1),
        row(206, gate("rate", 10), gate("damage", 3, locked=12)),
        obstacle("wall", 0, 226, health=8), obstacle("spike", -2.6, 238), obstacle("spike", 2.6, 238),
        gun(2, 252, 1),
        row(266, gate("merge"), gate("rate", 8)),
        obstacle("saw", 0, 286),
        row(300, gate("range", 8, step=2), falling("damage", -3), gate("rate", 10)),
        gun(-1.5, 316, 1),
    ])


def level_5():
    """Moving floors: boost and slow strips, and side pushers that carry the row to a gate."""
    return level(5, 360, "#b3a7c9", "#a7c96f", [
        gun(0, 18, 0),
        row(30, gate("rate", 12), falling("damage", -3), gate("range", 8)),
        gun(-2, 42, 0), gun(2, 42, 0),
        floor("boost", 50),
        gun(-2, 70, 0), gun(2, 70, 1),
        row(84, gate("range", 12), falling("rate", -8), gate("damage", 2)),
        floor("left", 104),
        row(122, gate("damage", 3), falling("rate", -4), gate("range", -8)),
        gun(-2, 136, 1),
        floor("slow", 154),
        gun(-2.2, 160, 0),
        obstacle("saw", 0, 164),
        row(176, gate("rate", 10), falling("damage", -3), gate("range", 10, locked=10)),
        floor("right", 194),
        row(212, gate("damage", -4), falling("rate", -6), gate("range", 14)),
        gun(-2, 226, 1), gun(2, 226, 0),
        obstacle("saw", 0, 244),
        floor("boost", 258),
        row(280, gate("merge"), falling("range", -6), gate("damage", 3)),
        gun(2, 296, 1),
        floor("left", 312),
        row(334, gate("rate", 8, step=1), falling("damage", -3), gate("range", 12)),
    ])


def level_6():
    """Crates, a door and obstacles together; locked and limited gates reward a steady aim."""
    return level(6, 390, "#8fa3b8", "#eef3f7", [
        gun(0, 18, 0),
        row(30, gate("rate", 10, locked=10), gate("range", 8)),
        crate(-2.2, 50, "small"), crate(2.2, 50, "medium"),
        obstacle("saw", 0, 70),
        row(86, gate("damage", 2), gate("rate", -10)),
        door(114, needs=(6, 12, 18), levels=(1, 2, 3), bullets=40),
        gun(-2, 134, 1),
        row(148, gate("range", 10), falling("rate", -6), gate("damage", -3)),
        obstacle("saw", 0, 166), obstacle("spike", -2.4, 172),
        gun(2.2, 186, 1),
        row(200, gate("merge"), gate("range", 12, locked=16)),
        crate(-2.2, 222, "large"), crate(2.6, 230, "small"),
        obstacle("sweeper", 0, 248),
        row(266, gate("damage", 4, locked=16), gate("rate", 12)),
        door(294, needs=(10, 16, 24), levels=(2, 3, 4), bullets=40),
        gun(2, 314, 2),
        trap("mine", 0, 328),
        row(342, gate("rate", 10), falling("range", -6), gate("damage", 3)),
        gun(-1.5, 360, 1),
    ])


def level_7():
    """Moving gates and traps: a hammer and pistons to time, gates that run away when shot."""
    return level(7, 420, "#b8a08f", "#c98f6f", [
        gun(0, 18, 0), gun(-2, 30, 0),
        row(44, gate("rate", 12), falling("damage", -4), gate("range", 8)),
        moving_gate(-1.3, 66, "range", 6),
        trap("hammer", 0, 90),
        gun(-2, 104, 1), gun(2, 104, 0),
        row(118, gate("range", 10), falling("damage", -2), gate("rate", 10)),
        trap("piston", 0, 140), trap("piston", 2.6, 150),
        moving_gate(1.3, 166, "rate", 8),
        door(194, needs=(8, 14, 20), levels=(1, 2, 3), bullets=40),
        gun(2, 214, 1),
        row(228, gate("merge"), falling("rate", -8), gate("range", 12)),
        trap("hammer", 0, 250), obstacle("saw", 0, 262),
        row(280, gate("damage", 4, locked=18), falling("rate", -6), gate("range", 10)),
        gun(-1.5, 296, 1), gun(-2.5, 296, 1),
        moving_gate(0, 316, "damage", 2, sway=2.0),
        trap("mine", 0, 336), trap("mine", -2.4, 344),
        row(360, gate("rate", 8, step=1), gate("damage", -3)),
        trap("piston", 0, 382),
        row(398, gate("range", 14), falling("range", -8), gate("rate", 10)),
    ])


def level_8():
    """Everything at once, on a longer road with fewer free guns."""
    return level(8, 450, "#8f9fb8", "#7f9a8f", [
        gun(0, 18, 0),
        row(30, gate("rate", 10), gate("range", -10)),
        crate(-2.2, 48, "small"), crate(2.2, 54, "small"),
        floor("right", 70),
        row(88, gate("damage", 2), falling("rate", -8), gate("range", 12)),
        obstacle("saw", 0, 108), obstacle("spike", 2.4, 114),
        door(134, needs=(6, 12, 18), levels=(1, 2, 3), bullets=40),
        gun(2, 154, 1), gun(-2, 154, 0),
        row(168, gate("rate", 12, locked=14), gate("damage", -4)),
        trap("hammer", 0, 188),
        moving_gate(-1.3, 206, "range", 8),
        crate(0, 226, "large", health=30),
        floor("slow", 244),
        row(262, gate("merge"), falling("rate", -6), gate("range", -8)),
        trap("piston", 0, 282), obstacle("saw", 2.5, 290),
        door(316, needs=(10, 18, 26), levels=(2, 3, 4), bullets=40),
        gun(-2, 336, 2),
        floor("boost", 352),
        row(370, gate("damage", 4, locked=20), gate("range", 12)),
        trap("mine", 0, 390), obstacle("sweeper", 0, 404),
        row(420, gate("rate", 10), falling("damage", -3), gate("rate", 10)),
        gun(1.5, 434, 1),
    ])


def level_9():
    """The hardest road: long, dense with traps, and most gates must be earned."""
    return level(9, 470, "#a08fb8", "#b58fc9", [
        gun(0, 18, 0),
        row(30, gate("rate", 10, locked=12), gate("damage", -4)),
        obstacle("saw", 0, 50),
        gun(-2, 62, 0),
        row(76, gate("range", 10), falling("rate", -6), gate("damage", -3)),
        crate(-2.4, 96, "medium"), crate(2.4, 102, "medium"),
        trap("hammer", 0, 120),
        door(146, needs=(10, 16, 24), levels=(0, 1, 2), bullets=40),
        gun(2, 166, 1),
        row(180, gate("damage", 3, locked=14), falling("rate", -8), gate("range", 12, locked=18)),
        moving_gate(1.3, 200, "rate", 8),
        trap("piston", 0, 220), trap("piston", 2.6, 228),
        floor("left", 246),
        row(264, gate("damage", 3), falling("rate", -10), gate("range", -6)),
        obstacle("saw", 0, 284), obstacle("spike", 2.4, 290),
        crate(0, 308, "large", health=36),
        door(334, needs=(14, 22, 30), levels=(1, 2, 3), bullets=40),
        gun(-2, 354, 2),
        trap("mine", 0, 368), trap("mine", -2.4, 374),
        row(390, gate("rate", 12, locked=22), falling("damage", -5), gate("range", 10)),
        obstacle("sweeper", 0, 410), floor("slow", 424),
        moving_gate(-1.3, 436, "damage", 2, sway=2.0),
        row(452, gate("range", 8, step=2), falling("rate", -8), gate("damage", 4)),
    ])


LEVELS_IN_ORDER = [level_1, level_2, level_3, level_4, level_5, level_6, level_7, level_8, level_9]


def main():
    # Every level is built before any file is written: a wrong beat leaves data/ as it was.
    levels = []
    for number, make in enumerate(LEVELS_IN_ORDER, start=1):
        try:
            levels.append(make())
        except BeatError as e:
            sys.exit("make_levels.py: %s; no level file written" % e)
        except (KeyError, ValueError, TypeError) as e:
            sys.exit("make_levels.py: level %d (%s): %s %s; no level file written"
                     % (number, make.__name__, type(e).__name__, e))
    for number, data in enumerate(levels, start=1):
        path = os.path.join(LEVELS, "Level_%d.json" % number)
        with open(path, "w") as f:
            json.dump(data, f, indent=2)
            f.write("\n")
        print("wrote", os.path.relpath(path, ROOT))


if __name__ == "__main__":
    main()
