#!/usr/bin/env python3
"""Writes the track objects: data/templates/track/*.json, data/materials/track/*.json, the arrow,
belt and hazard textures data/textures/track_*.png and the test track data/levels/Track_Test.json.

Look, so that each reads at a glance from the run camera:
- shoot it: the weapon door set (steel frame, three glass doors with a dark gun and a "Lv." label
  in each, a bullet rack above each door, a yellow conveyor along the right road edge that ends in
  a red-toothed shredder) and the crates (warm wooden boxes with a big white health number, a gun
  on top and a pile of coloured bullets in front);
- avoid it: obstacles and traps in red with yellow-black hazard stripes (wall, spike strip, saw
  blade, a side-to-side obstacle, a swinging hammer, a piston);
- ride it: the floor platforms, glowing arrow fields: red arrows against the run (slow), green
  with it (boost), blue to the left, amber to the right.

Geometry: units are metres, the road is 9 wide (x -4.5 .. 4.5), the row runs along +z at about
9 units a second. Guns face +z.

Run from anywhere: python3 tools/content/make_track_templates.py
"""
import json
import math
import os
import struct
import zlib

from make_levels import ground_node

ROOT = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", ".."))
DATA = os.path.join(ROOT, "data")

GUN = "templates/gun.json"
ALONG_Z = [90, 0, 0]

# --- materials -----------------------------------------------------------------------------------

MATERIALS = {
    "steel": {"name": "Track Steel", "color": "#8d99a6"},
    "steel_dark": {"name": "Track Steel Dark", "color": "#3c4450"},
    "door_glass": {"name": "Door Glass", "color": "#9fd4ff40", "emission": 0.3},
    "rack_board": {"name": "Rack Board", "color": "#1f2733"},
    "rack_slot": {"name": "Rack Slot", "color": "#2d3948"},
    "rack_bullet": {"name": "Rack Bullet", "color": "#ffd447", "emission": 0.6},
    "belt": {"name": "Conveyor Belt", "color": "#ffcf3a", "mainTexture": "textures/track_belt.png",
             "textureScale": [1, 25]},
    "belt_side": {"name": "Conveyor Side", "color": "#30363f"},
    "shredder": {"name": "Shredder", "color": "#262a31"},
    "shredder_teeth": {"name": "Shredder Teeth", "color": "#ff3b30", "emission": 0.35},
    "crate_wood": {"name": "Crate Wood", "color": "#d08a3c"},
    "crate_frame": {"name": "Crate Frame", "color": "#8a5220"},
    "crate_piece": {"name": "Crate Piece", "color": "#c57c33"},
    "pile_bullet": {"name": "Pile Bullet", "color": "#ffe14d", "emission": 0.5},
    "hazard": {"name": "Hazard", "color": "#ffffff", "mainTexture": "textures/track_hazard.png",
               "textureScale": [2, 1]},
    "danger": {"name": "Danger Red", "color": "#e8322b"},
    "spike": {"name": "Spike Metal", "color": "#c9d1da", "emission": 0.1},
    "saw": {"name": "Saw Blade", "color": "#d9dee5", "emission": 0.15},
    "arrows_back": {"name": "Arrows Back", "color": "#ff5a3c", "mainTexture":
                    "textures/track_arrows_bf.png", "emission": 0.45},
    "arrows_forward": {"name": "Arrows Forward", "color": "#3ee07a", "mainTexture":
                       "textures/track_arrows_bf.png", "emission": 0.45},
    "arrows_left": {"name": "Arrows Left", "color": "#3da5ff", "mainTexture":
                    "textures/track_arrows_lr.png", "emission": 0.45},
    "arrows_right": {"name": "Arrows Right", "color": "#ffb02e", "mainTexture":
                     "textures/track_arrows_lr.png", "emission": 0.45},
}


def mat(key):
    return "materials/track/%s.json" % key


# --- node helpers --------------------------------------------------------------------------------

def r(v):
    return [round(x, 4) for x in v]


def node(name, pos=None, children=None, components=None, rot=None, scale=None, tag=None,
         active=None):
    n = {"name": name}
    if tag:
        n["tag"] = tag
    if active is not None:
        n["active"] = active
    if pos is not None:
        n["position"] = r(pos)
    if rot is not None:
        n["rotation"] = r(rot)
    if scale is not None:
        n["scale"] = r(scale)
    if components:
        n["components"] = components
    if children:
        n["children"] = children
    return n


def renderer(mesh, material, shadow=False):
    c = {"type": "MeshRenderer", "mesh": mesh, "materials": [mat(material)]}
    if shadow:
        c["castShadow"] = True
    return c


def part(name, mesh, pos, size, material, rot=None, shadow=False, components=None):
    return node(name, pos, rot=rot, scale=size,
                components=[renderer(mesh, material, shadow)] + (components or []))


def box(name, pos, size, material, **kw):
    return part(name, "box", pos, size, material, **kw)


def trigger(center, size):
    return {"type": "BoxCollider", "isTrigger": True, "center": r(center), "size": r(size)}


def world_text(text, size, color="#ffffff", outline="#000000d0", width=3):
    return {"type": "WorldText", "text": text, "fontSize": size, "color": color,
            "outlineWidth": width, "outlineColor": outline}


def placed(template, name, pos, rot=None, overrides=None):
    n = {"template": template, "name": name, "position": r(pos)}
    if rot is not None:
        n["rotation"] = r(rot)
    if overrides:
        n["overrides"] = overrides
    return n


# --- weapon door set ------------------------------------------------------------------------------

RACK_COLUMNS, RACK_ROWS = 8, 5
RACK_SIZE = RACK_COLUMNS * RACK_ROWS
DOOR_X = [-2.8, 0.0, 2.8]
DOOR_WIDTH = 2.6
DOOR_HEIGHT = 3.0
RACK_Y = 0.22
BELT_X = 4.05
BELT_LENGTH = 50.0
BELT_HEIGHT = 1.6


def rack(index):
    slots = []
    for k in range(RACK_SIZE):
        row, col = divmod(k, RACK_COLUMNS)
        x = (col - (RACK_COLUMNS - 1) / 2.0) * 0.3
        y = row * 0.25
        slots.append(node("Slot%d" % (k + 1), [x, y, 0]))
    board = box("Board", [0, 0.5, 0.06], [DOOR_WIDTH - 0.2, 1.3, 0.06], "rack_board")
    holes = [box("Hole%d" % (i + 1), [0, i * 0.25, 0.02], [2.4, 0.16, 0.03], "rack_slot")
             for i in range(RACK_ROWS)]
    # New rack bullets appear at the spawn node and slide into their slot.
    spawn = node("Slots", [0, 0, 0], children=slots)
    return node("Rack%d" % (index + 1), [DOOR_X[index], RACK_Y, -0.35],
                children=[board] + holes + [spawn])


def gun_door(index):
    others = ["Doors/Door%d" % (k + 1) for k in range(3) if k != index]
    here = "Doors/Door%d" % (index + 1)
    door = node(
        "Door%d" % (index + 1), [DOOR_X[index], 0, 0], tag="WeaponDoor",
        components=[
            {"type": "WeaponDoorGunDoorController", "_weaponController": here + "/Gun",
             "_doors": others, "_images": [here + "/Panel/Glass", here + "/Panel/Rim"]},
            trigger([0, 1.5, 0], [DOOR_WIDTH, DOOR_HEIGHT, 0.4]),
        ],
        children=[
            # The door's own label comes first: the set writes the first label it finds.
            node("Label", [0, 2.8, -0.3], components=[world_text("Lv.1", 0.5)]),
            node("Panel", [0, 0, 0.05], components=[
                {"type": "Canvas", "worldSpace": True},
                {"type": "UiRect", "pivot": [0.5, 0], "sizeDelta": [DOOR_WIDTH, DOOR_HEIGHT]},
            ], children=[
                node("Rim", [0, 1.5, 0.01], components=[
                    {"type": "UiRect", "anchorMin": [0.5, 0], "anchorMax": [0.5, 0],
                     "sizeDelta": [DOOR_WIDTH, DOOR_HEIGHT]},
                    {"type": "UiImage", "color": "#c8d2dc50", "cornerRadius": 0.15,
                     "raycastTarget": False}]),
                node("Glass", [0, 1.5, 0], components=[
                    {"type": "UiRect", "anchorMin": [0.5, 0], "anchorMax": [0.5, 0],
                     "sizeDelta": [DOOR_WIDTH - 0.3, DOOR_HEIGHT - 0.3]},
                    {"type": "UiImage", "color": "#5a6f8a70", "cornerRadius": 0.12,
                     "raycastTarget": False}]),
            ]),
            placed(GUN, "Gun", [0, 1.35, -0.1], rot=[0, 180, 0]),
        ])
    return door


def weapon_door():
    frame = [
        box("PostLeft", [-4.2, 1.7, 0], [0.3, 3.4, 0.4], "steel", shadow=True),
        box("PostRight", [4.2, 1.7, 0], [0.3, 3.4, 0.4], "steel", shadow=True),
        box("PostA", [-1.4, 1.5, 0], [0.16, 3.0, 0.3], "steel"),
        box("PostB", [1.4, 1.5, 0], [0.16, 3.0, 0.3], "steel"),
        box("Lintel", [0, 3.15, 0], [8.7, 0.3, 0.45], "steel_dark"),
    ]
    belt_z = -BELT_LENGTH / 2.0 - 1.6
    conveyor = [
        box("Conveyor", [BELT_X, BELT_HEIGHT, belt_z], [0.7, 0.08, BELT_LENGTH], "belt"),
        box("BeltSideL", [BELT_X - 0.4, BELT_HEIGHT - 0.02, belt_z], [0.1, 0.2, BELT_LENGTH],
            "belt_side"),
        box("BeltSideR", [BELT_X + 0.4, BELT_HEIGHT - 0.02, belt_z], [0.1, 0.2, BELT_LENGTH],
            "belt_side"),
    ] + [box("Leg%d" % (i + 1), [BELT_X, BELT_HEIGHT / 2.0, belt_z - BELT_LENGTH / 2 + 2 + i * 6.5],
             [0.12, BELT_HEIGHT, 0.12], "belt_side") for i in range(5)]
    teeth = [part("Tooth%d" % (i + 1), "wedge", [-0.3 + i * 0.2, 0.62, -0.55], [0.16, 0.25, 0.3],
                  "shredder_teeth", rot=[0, 180, 0]) for i in range(4)]
    shredder = node("Shredder", [BELT_X, BELT_HEIGHT - 0.4, -1.2], children=[
        box("Body", [0, 0.35, 0], [1.0, 1.3, 1.0], "shredder", shadow=True),
    ] + teeth + [
        node("Particles", [0, 0.8, -0.5], children=[
            node("Sparks", rot=[-60, 0, 0], components=[{
                "type": "ParticleBurst", "count": 10, "lifetime": 0.35, "speed": 4, "spread": 40,
                "gravity": 9, "startSize": 0.14, "endSize": 0, "startColor": "#ffffff",
                "endColor": "#ffd44700", "playOnAwake": False}]),
        ]),
    ])
    doors = node("Doors", children=[gun_door(i) for i in range(3)])
    racks = node("Racks", children=[rack(i) for i in range(3)])
    return node(
        "WeaponDoor",
        components=[
            {"type": "WeaponDoorController", "_maxBulletCount": RACK_SIZE,
             "_conveyorRenderer": "Conveyor", "_shredder": "Shredder",
             "_bulletTemplate": "templates/track/rack_bullet.json",
             "_doorNeedXps": [5, 10, 16], "_weaponLevels": [0, 1, 2],
             "_bulletSpawnPoint": ["Racks/Rack%d/Slots" % (i + 1) for i in range(3)],
             "_doors": ["Doors/Door%d" % (i + 1) for i in range(3)],
             "_shredderParticle": "Shredder/Particles", "_doorLevel": 0},
            # What the row's bullets hit: a sheet across the road just in front of the doors.
            trigger([0, 1.5, -0.5], [8.4, DOOR_HEIGHT, 0.3]),
        ],
        children=frame + [racks, doors] + conveyor + [shredder])


def rack_bullet():
    return node("RackBullet", components=[renderer("capsule", "rack_bullet")],
                rot=[0, 0, 90], scale=[0.13, 0.26, 0.13])


def shredder_burst():
    return node("ShredderBurst", components=[{
        "type": "ParticleBurst", "count": 12, "lifetime": 0.45, "lifetimeRandom": 0.4, "speed": 3.5,
        "spread": 50, "gravity": 8, "startSize": 0.16, "endSize": 0, "startColor": "#ffffff",
        "endColor": "#ffffff00", "playOnAwake": True,
        "material": {"name": "Shredder Burst", "color": "#ffe14d", "emission": 1}}])


# --- crates ---------------------------------------------------------------------------------------

CRATES = {
    # name: (width, height, depth, health, pile columns, pile rows, gun level, pieces per axis)
    "small": (1.8, 1.0, 1.4, 6, 4, 2, 0, (3, 2, 2)),
    "medium": (2.2, 1.2, 1.6, 12, 5, 3, 1, (3, 2, 2)),
    "large": (2.8, 1.5, 1.9, 24, 7, 4, 2, (4, 3, 2)),
}


def pile(w, h, d, columns, rows):
    # Upright bullets along the lid's front and back edges, in layers, the gun between them: a
    # shot knocks them up and off the crate.
    bullets = []
    for row in range(rows):
        layer, side = divmod(row, 2)
        z = (-1 if side == 0 else 1) * (d / 2.0 - 0.22)
        for col in range(columns):
            x = (col - (columns - 1) / 2.0) * min(0.34, (w - 0.3) / max(columns - 1, 1))
            y = h + 0.3 + layer * 0.44
            bullets.append(node(
                "Bullet%d" % (len(bullets) + 1), [x, y, z],
                components=[
                    {"type": "CollectableBulletController", "_speed": 10},
                    {"type": "Rigidbody", "mass": 1, "useGravity": True, "isKinematic": True},
                    {"type": "BoxCollider", "isTrigger": False, "size": [0.2, 0.4, 0.2]},
                    {"type": "Trail", "time": 0.2, "startWidth": 0.1, "endWidth": 0,
                     "startColor": "#ffffff80", "endColor": "#ffffff00"},
                ],
                children=[part("Shell", "capsule", [0, 0, 0], [0.2, 0.42, 0.2], "pile_bullet")]))
    return node("Bullets", children=bullets)


def shell_pieces(w, h, d, counts):
    nx, ny, nz = counts
    pieces = []
    for ix in range(nx):
        for iy in range(ny):
            for iz in range(nz):
                size = [w / nx * 0.92, h / ny * 0.92, d / nz * 0.92]
                pos = [(ix + 0.5) / nx * w - w / 2, (iy + 0.5) / ny * h, (iz + 0.5) / nz * d - d / 2]
                pieces.append(node("Piece%d" % (len(pieces) + 1), pos, scale=size, components=[
                    renderer("box", "crate_piece", shadow=True),
                    {"type": "Rigidbody", "mass": 1, "useGravity": True},
                    {"type": "BoxCollider", "isTrigger": False, "size": [1, 1, 1],
                     "layer": "Debris"},
                ]))
    return pieces


def crate(kind):
    w, h, d, health, columns, rows, level, counts = CRATES[kind]
    body = [
        box("Body", [0, h / 2, 0], [w, h, d], "crate_wood", shadow=True),
        box("BandFront", [0, h / 2, -d / 2 - 0.01], [w * 0.98, h * 0.22, 0.04], "crate_frame"),
        box("EdgeL", [-w / 2 + 0.06, h / 2, -d / 2 - 0.02], [0.12, h, 0.05], "crate_frame"),
        box("EdgeR", [w / 2 - 0.06, h / 2, -d / 2 - 0.02], [0.12, h, 0.05], "crate_frame"),
        box("Lid", [0, h + 0.03, 0], [w + 0.06, 0.06, d + 0.06], "crate_frame"),
    ]
    platform = node("Platform", children=[placed(GUN, "Gun", [0, h + 0.05, 0])] + body)
    return node(
        "Crate",
        components=[
            {"type": "CollectableController", "_maxHealth": health, "_weaponLevel": level,
             "_platform": "Platform", "_platformShattered": "Shattered", "_bullets": "Bullets",
             "_currentHealthText": "Health/Value", "_weaponLevelText": "Level"},
            trigger([0, h / 2 + 0.3, -0.1], [w + 0.2, h + 0.6, d + 0.5]),
        ],
        children=[
            platform,
            node("Shattered", active=False, children=shell_pieces(w, h, d, counts)),
            pile(w, h, d, columns, rows),
            node("Health", [0, h * 0.55, -d / 2 - 0.45], children=[
                node("Value", components=[world_text(str(health), 0.8 + 0.1 * h, width=4,
                                                     outline="#5a2a00e0")])]),
            node("Level", [0, h + 1.55, 0], components=[world_text("Lv.1", 0.42)]),
        ])


# --- obstacles and traps ---------------------------------------------------------------------------

def obstacle(name, children, collider, health=3, destroy=True, extra=None, rot=None):
    comps = [{"type": "Obstacles", "DestroyOnHit": destroy, "ObstacleHealth": health},
             trigger(*collider)] + (extra or [])
    return node(name, tag="Obstacle", components=comps, children=children, rot=rot)


def wall_shape(w=2.6):
    return [
        box("Block", [0, 0.8, 0], [w, 1.6, 0.6], "danger", shadow=True),
        box("Stripes", [0, 0.8, -0.31], [w - 0.1, 1.2, 0.02], "hazard"),
        box("Cap", [0, 1.65, 0], [w + 0.1, 0.1, 0.7], "steel_dark"),
    ]


def spike_shape(w=3.0):
    # Two staggered rows of stepped steel cones with red tips on a hazard plate.
    n = 5
    spikes = []
    for row, z in enumerate((-0.2, 0.2)):
        for i in range(n):
            x = (i - (n - 1) / 2) * (w / n) + (0.15 if row else -0.15)
            k = len(spikes) // 4 + 1
            spikes += [
                part("Spike%dBase" % k + str(row) + str(i), "cylinder", [x, 0.22, z],
                     [0.34, 0.24, 0.34], "spike"),
                part("Spike%dMid" % k + str(row) + str(i), "cylinder", [x, 0.5, z],
                     [0.22, 0.32, 0.22], "spike"),
                part("Spike%dTip" % k + str(row) + str(i), "cylinder", [x, 0.78, z],
                     [0.1, 0.26, 0.1], "danger"),
            ]
    return [box("Base", [0, 0.05, 0], [w, 0.1, 0.9], "hazard", shadow=True)] + spikes


def saw_blade(spin_time=0.45):
    teeth = [part("Tooth%d" % (i + 1), "wedge",
                  [0.72 * math.sin(math.radians(a)), 0.72 * math.cos(math.radians(a)), 0],
                  [0.16, 0.2, 0.06], "saw", rot=[0, 0, -a]) for i, a in
             enumerate(range(0, 360, 30))]
    blade = node("Blade", [0, 0.95, 0], components=[{
        "type": "Traps", "startDelay": 0,
        "Phases": [{"mode": 0, "vector": [0, 0, -360], "time": spin_time, "easeType": "Linear",
                    "delay": 0}]}], children=[
        part("Disc", "cylinder", [0, 0, 0], [1.45, 0.06, 1.45], "saw", rot=ALONG_Z),
        part("Hub", "cylinder", [0, 0, 0], [0.4, 0.1, 0.4], "danger", rot=ALONG_Z),
    ] + teeth)
    return [
        box("Slot", [0, 0.04, 0], [0.3, 0.08, 1.2], "steel_dark"),
        box("Guard", [0, 0.2, 0], [0.22, 0.4, 0.9], "danger", shadow=True),
        blade,
    ]


def side_to_side():
    shape_collider = ([0, 0.8, 0], [2.6, 1.6, 0.8])
    return node("SideToSide", components=[{
        "type": "ObstacleRL", "Wall": True, "Spike": False, "Saw": False,
        "WallObs": "Wall", "SpikeObs": "Spike", "SawObs": "Saw"}], children=[
        box("RailL", [0, 0.03, -0.5], [7.6, 0.06, 0.12], "steel_dark"),
        box("RailR", [0, 0.03, 0.5], [7.6, 0.06, 0.12], "steel_dark"),
        obstacle("Wall", wall_shape(), shape_collider),
        obstacle("Spike", spike_shape(2.6), ([0, 0.45, 0], [2.6, 0.9, 0.9])),
        obstacle("Saw", saw_blade(), ([0, 0.95, 0], [0.3, 1.6, 1.5]), destroy=False),
    ])


def hammer():
    # A pendulum hung from a gantry over the road: its head sweeps low across the middle lanes
    # and rises out of reach at both ends of the swing.
    arm = node("Arm", [0, 5.0, 0], rot=[0, 0, -60], components=[{
        "type": "Traps", "startDelay": 0.4,
        "Phases": [
            {"mode": 0, "vector": [0, 0, 120], "time": 1.1, "easeType": "InOutSine", "delay": 0.15},
            {"mode": 0, "vector": [0, 0, -120], "time": 1.1, "easeType": "InOutSine",
             "delay": 0.15},
        ]}], children=[
        box("Rod", [0, -2.0, 0], [0.18, 4.0, 0.18], "steel_dark"),
        obstacle("Head", [
            box("Block", [0, 0, 0], [1.5, 1.0, 1.0], "danger", shadow=True),
            box("StripeF", [0, 0, -0.51], [1.4, 0.6, 0.02], "hazard"),
        ], ([0, 0, 0], [1.5, 1.0, 1.0]), destroy=False),
    ])
    arm["children"][1]["position"] = [0, -4.2, 0]
    return node("Hammer", children=[
        box("PostL", [-4.3, 2.7, 0], [0.3, 5.4, 0.3], "steel", shadow=True),
        box("PostR", [4.3, 2.7, 0], [0.3, 5.4, 0.3], "steel", shadow=True),
        box("Gantry", [0, 5.3, 0], [8.9, 0.3, 0.35], "steel_dark"),
        arm,
    ])


def piston():
    return node("Piston", children=[
        box("FrameL", [-1.5, 1.6, 0], [0.2, 3.2, 0.4], "steel"),
        box("FrameR", [1.5, 1.6, 0], [0.2, 3.2, 0.4], "steel"),
        box("Top", [0, 3.3, 0], [3.2, 0.25, 0.45], "steel_dark"),
        node("Ram", [0, 2.4, 0], components=[{
            "type": "Traps", "startDelay": 0.3,
            "Phases": [
                {"mode": 1, "vector": [0, -1.75, 0], "time": 0.18, "easeType": "InQuad",
                 "delay": 0.9},
                {"mode": 1, "vector": [0, 1.75, 0], "time": 0.6, "easeType": "OutQuad",
                 "delay": 0.8},
            ]}], children=[
            obstacle("Block", [
                box("Block", [0, 0, 0], [2.7, 1.3, 0.9], "danger", shadow=True),
                box("Stripes", [0, 0, -0.46], [2.6, 0.9, 0.02], "hazard"),
            ], ([0, 0, 0], [2.7, 1.3, 0.9]), destroy=False),
        ]),
    ])


def explode_trap():
    # A spinning spike ball that turns twice and then stays put: its list ends on "explode".
    return obstacle("Mine", [
        node("Ball", [0, 0.7, 0], components=[{
            "type": "Traps", "startDelay": 0.2,
            "Phases": [{"mode": 0, "vector": [0, 720, 0], "time": 1.5, "easeType": "OutQuad",
                        "delay": 0}, {"mode": 2, "vector": [0, 0, 0], "time": 0, "delay": 0}]}],
            children=[part("Core", "sphere", [0, 0, 0], [0.9, 0.9, 0.9], "danger", shadow=True)] +
            [part("Spike%d" % (i + 1), "capsule", [0.5 * math.cos(math.radians(a)), 0,
                                                   0.5 * math.sin(math.radians(a))],
                  [0.14, 0.5, 0.14], "spike", rot=[90, -a + 90, 0]) for i, a in
             enumerate(range(0, 360, 60))]),
    ], ([0, 0.7, 0], [1.4, 1.4, 1.4]))


# --- platforms -------------------------------------------------------------------------------------

PLATFORMS = {
    # name: (type, speed factor, material, width, length)
    "backward": (0, 1.0, "arrows_back", 9.0, 15.0),
    "forward": (1, 1.0, "arrows_forward", 9.0, 15.0),
    "left": (2, 0.5, "arrows_left", 9.0, 15.0),
    "right": (3, 0.5, "arrows_right", 9.0, 15.0),
}


def platform(kind):
    t, factor, material, w, length = PLATFORMS[kind]
    vertical = t in (0, 1)
    # The arrows' renderer sits on a child: left and right ones turn it about y so that the
    # arrows run the way the floor pushes.
    arrows = node("Arrows", [0, 0, 0], rot=[0, 0 if vertical else 180, 0],
                  components=[{"type": "MeshRenderer", "mesh": "box",
                               "materials": [mat(material)]}])
    return node(
        "Platform_" + kind, [0, 0.03, 0], tag="Platform", scale=[w, 0.06, length],
        components=[
            {"type": "Platforms", "PlatformType": t, "speedFactor": factor,
             "BfMaterial": mat(material if vertical else "arrows_forward"),
             "LRMaterial": mat(material if not vertical else "arrows_left")},
            # Tall enough (2 m over the floor) to hold the row's own collider.
            {"type": "BoxCollider", "isTrigger": True, "center": [0, 16.5, 0],
             "size": [1, 33, 1]},
        ],
        children=[arrows])


# --- moving gate ---------------------------------------------------------------------------------

def moving_gate():
    with open(os.path.join(DATA, "templates", "gates", "gate.json")) as f:
        gate = json.load(f)
    gate["name"] = "MovingGate"
    for c in gate["components"]:
        if c["type"] == "GateBehaviour":
            c["_gateType"] = 2
            c["_gateValue"] = 5
    # Sways across its lane from the start; the first shot sends it 12 units down the road.
    gate["components"].append({
        "type": "ObstacleMovement", "hasIdleMovement": True, "target": [2.6, 0, 0],
        "targetTime": 1.6, "hasHitMovement": True, "movementTimeX": 1.2, "movementSpeedZ": 4,
        "movementDir": [-1.3, 0, 12], "stopAllMovementOnDistanceComplete": False})
    return gate


# --- the test track --------------------------------------------------------------------------------

def test_track():
    length = 330.0
    floor = node("Floor", [0, -0.05, length / 2 - 20], scale=[9, 0.1, length], components=[
        {"type": "MeshRenderer", "mesh": "box", "materials": [{
            "name": "Floor Test", "color": "#8fa7b8", "mainTexture": "textures/road.png",
            "textureScale": [1, 33]}]},
        {"type": "BoxCollider", "isTrigger": False, "size": [1, 1, 1]},
        {"type": "GroundTextureAdjuster"},
    ])
    t = "templates/track/"
    objects = [ground_node("Test", "#8fd16a"),
        placed(t + "crate_small.json", "CrateSmall", [-2.6, 0, 22]),
        placed(t + "crate_medium.json", "CrateMedium", [0, 0, 30]),
        placed(t + "crate_large.json", "CrateLarge", [2.2, 0, 40]),
        placed(t + "weapon_door.json", "WeaponDoor", [0, 0, 75]),
        placed(t + "obstacle_wall.json", "Wall", [-2.2, 0, 105]),
        placed(t + "obstacle_spike.json", "Spikes", [2.0, 0, 118]),
        placed(t + "obstacle_saw.json", "Saw", [-2.5, 0, 131]),
        placed(t + "obstacle_side_to_side.json", "SideToSide", [0, 0, 146]),
        placed(t + "trap_hammer.json", "Hammer", [0, 0, 160]),
        placed(t + "trap_piston.json", "Piston", [-2.6, 0, 172]),
        placed(t + "trap_mine.json", "Mine", [2.4, 0, 180]),
        placed(t + "moving_gate.json", "MovingGate", [-1.3, 0, 196]),
        placed(t + "platform_backward.json", "SlowFloor", [0, 0.03, 222]),
        placed(t + "platform_forward.json", "BoostFloor", [0, 0.03, 242]),
        placed(t + "platform_left.json", "LeftFloor", [0, 0.03, 262]),
        placed(t + "platform_right.json", "RightFloor", [0, 0.03, 282]),
    ]
    return {"LevelTemplate": node("Track_Test", children=[floor] + objects)}


# --- textures --------------------------------------------------------------------------------------

def write_png(path, width, height, pixel):
    """pixel(x, y) -> (r, g, b, a) floats in 0..1; y = 0 is the top row of the picture."""
    raw = bytearray()
    for y in range(height):
        raw.append(0)
        for x in range(width):
            for c in pixel(x, y):
                raw.append(max(0, min(255, int(round(c * 255)))))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(bytes(raw), 9)))
        f.write(chunk(b"IEND", b""))


def chevron(u, v, thickness=0.2):
    """1 inside a chevron pointing to +v (picture up) in the unit cell, with soft edges."""
    d = abs((v + abs(u - 0.5) * 0.8) % 1.0 - 0.6)
    return max(0.0, min(1.0, (thickness - d) / 0.03 + 0.5))


def arrows_bf(x, y, w=288, h=32):
    # Three wide chevrons across the platform, one per metre of its length, pointing up the
    # picture (+v): against the run on a backward platform, with it on a forward one.
    cell = 3
    u = (x / w * cell) % 1.0
    v = 1.0 - y / h
    c = 0.22 + 0.78 * chevron(u, v)
    return (c, c, c, 1.0)


def arrows_lr(x, y, w=32, h=480):
    # One chevron a metre along the platform, pointing right in the picture (+u); the platform
    # turns its renderer so that they point the way it pushes.
    cells = 15
    u = x / w
    v = (y / h * cells) % 1.0
    c = 0.22 + 0.78 * chevron(v, u)
    return (c, c, c, 1.0)


def belt(x, y, w=32, h=32):
    u, v = x / w, y / h
    rib = 1.0 if (v * 4) % 1.0 < 0.18 else 0.0
    arrow = chevron(u, 1.0 - v, 0.1)
    c = 0.55 + 0.25 * rib + 0.2 * arrow
    return (c, c, c, 1.0)


def hazard(x, y, w=64, h=64):
    stripe = ((x + y) // 16) % 2 == 0
    return (1.0, 0.82, 0.1, 1.0) if stripe else (0.08, 0.08, 0.08, 1.0)


# --- output ---------------------------------------------------------------------------------------

def dump(rel, value):
    path = os.path.join(DATA, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        json.dump(value, f, indent=1)
        f.write("\n")


def main():
    for key, m in MATERIALS.items():
        dump("materials/track/%s.json" % key, m)
    dump("templates/track/weapon_door.json", weapon_door())
    dump("templates/track/rack_bullet.json", rack_bullet())
    dump("templates/track/shredder_burst.json", shredder_burst())
    for kind in CRATES:
        dump("templates/track/crate_%s.json" % kind, crate(kind))
    dump("templates/track/obstacle_wall.json", obstacle("Wall", wall_shape(), ([0, 0.8, 0],
                                                                              [2.6, 1.6, 0.8])))
    dump("templates/track/obstacle_spike.json",
         obstacle("Spikes", spike_shape(), ([0, 0.45, 0], [3.0, 0.9, 0.9])))
    dump("templates/track/obstacle_saw.json", obstacle(
        "Saw", saw_blade(), ([0, 0.95, 0], [0.3, 1.6, 1.5]), destroy=False, extra=[{
            "type": "ObstacleMovement", "hasIdleMovement": True, "target": [5.0, 0, 0],
            "targetTime": 2.0}]))
    dump("templates/track/obstacle_side_to_side.json", side_to_side())
    dump("templates/track/trap_hammer.json", hammer())
    dump("templates/track/trap_piston.json", piston())
    dump("templates/track/trap_mine.json", explode_trap())
    for kind in PLATFORMS:
        dump("templates/track/platform_%s.json" % kind, platform(kind))
    dump("templates/track/moving_gate.json", moving_gate())
    dump("levels/Track_Test.json", test_track())
    tex = os.path.join(DATA, "textures")
    write_png(os.path.join(tex, "track_arrows_bf.png"), 288, 32, arrows_bf)
    write_png(os.path.join(tex, "track_arrows_lr.png"), 32, 480, arrows_lr)
    write_png(os.path.join(tex, "track_belt.png"), 32, 32, belt)
    write_png(os.path.join(tex, "track_hazard.png"), 64, 64, hazard)


if __name__ == "__main__":
    main()
