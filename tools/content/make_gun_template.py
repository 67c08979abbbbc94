#!/usr/bin/env python3
"""Writes data/templates/gun.json: the gun with its six models, built from primitives.

Every model is a child of "Models" (the WeaponController's _weapons) and has, by child index:
0-4 the attachments (hidden; each pops in with an AttachmentTween), 5 the slide, 6 the magazine
holder with the magazine as its child 0 (a kinematic body with a solid box, so it can drop away
under physics), 7 the body parts, 8 (last) the muzzle point. Parts that show the level colour use
the material "texture 1" (materials/guns/level.json); the rest is gun metal, dark metal, lens and
laser. Guns point along +z; the row spaces them 0.7 apart, so every model stays under 0.5 wide.

Models, from level 0 up: pistol, submachine gun, double-barrel shotgun, assault rifle, light
machine gun, six-barrel rotary gun. Attachments in child order: sight, muzzle device, laser or
bipod, bigger magazine, stock or armour.

Run from anywhere: python3 tools/content/make_gun_template.py
"""
import json
import math
import os

OUT = os.path.join(os.path.dirname(__file__), "..", "..", "data", "templates", "gun.json")

LEVEL = "materials/guns/level.json"
METAL = "materials/guns/metal.json"
DARK = "materials/guns/dark.json"
LENS = "materials/guns/lens.json"
LASER = "materials/guns/laser.json"

ALONG_Z = [90, 0, 0]  # cylinders and capsules stand along y; this lays them along the barrel


def r(v):
    return [round(x, 3) for x in v]


def part(name, mesh, pos, size, material, rot=None):
    node = {"name": name, "position": r(pos), "scale": r(size),
            "components": [{"type": "MeshRenderer", "mesh": mesh, "materials": [material],
                            "castShadow": False}]}
    if rot:
        node["rotation"] = r(rot)
    return node


def box(name, pos, size, material, rot=None):
    return part(name, "box", pos, size, material, rot)


def tube(name, pos, diameter, length, material, rot=None):
    """A cylinder along z (or turned by `rot`)."""
    return part(name, "cylinder", pos, [diameter, length, diameter], material, rot or ALONG_Z)


def group(name, pos, children, rot=None, components=None):
    node = {"name": name, "position": r(pos), "children": children}
    if rot:
        node["rotation"] = r(rot)
    if components:
        node["components"] = components
    return node


def attachment(name, pos, parts):
    return {"name": name, "active": False, "position": r(pos),
            "components": [{"type": "AttachmentTween", "duration": 0.35, "fromScale": 0.01,
                            "ease": "OutBack"}],
            "children": parts}


def magazine_holder(pos, size, material=DARK, rot=None):
    magazine = box("Magazine", [0, -size[1] / 2, 0], size, material)
    magazine["components"] += [
        {"type": "Rigidbody", "isKinematic": True, "useGravity": True, "mass": 0.4},
        {"type": "BoxCollider", "isTrigger": False, "size": [1, 1, 1]},
    ]
    return group("MagazineHolder", pos, [magazine], rot)


def model(name, attachments, slide, holder, body, muzzle_z, muzzle_y, shown=False):
    """`shown`: the model a gun shows before anything loads its level (the level-0 look)."""
    assert len(attachments) == 5
    # The frame casts the gun's blob shadow: it grounds the floating gun on the road.
    for c in body[0].get("components", []):
        if c["type"] == "MeshRenderer":
            c["castShadow"] = True
    children = attachments + [slide, holder, group("Body", [0, 0, 0], body),
                              {"name": "Muzzle", "position": r([0, muzzle_y, muzzle_z])}]
    return {"name": name, "active": shown, "children": children}


# --- the six models ---------------------------------------------------------------------------

def pistol():
    return model(
        "Pistol",
        [
            attachment("RedDot", [0, 0.24, 0.02], [
                box("Housing", [0, 0, 0], [0.1, 0.1, 0.16], DARK),
                box("Lens", [0, 0.01, 0.081], [0.07, 0.06, 0.01], LENS)]),
            attachment("Suppressor", [0, 0.08, 0.56], [
                tube("Can", [0, 0, 0.14], 0.13, 0.3, DARK)]),
            attachment("Laser", [0, -0.13, 0.28], [
                box("Module", [0, 0, 0], [0.09, 0.08, 0.2], METAL),
                tube("Beam", [0, 0, 0.105], 0.04, 0.02, LASER)]),
            attachment("ExtendedMag", [0, -0.5, -0.25], [
                box("Extension", [0, -0.08, 0], [0.15, 0.2, 0.17], LEVEL, [-12, 0, 0])]),
            attachment("Brace", [0, -0.12, -0.42], [
                box("Arm", [0, 0, 0], [0.06, 0.08, 0.34], METAL),
                box("Pad", [0, -0.08, -0.17], [0.16, 0.24, 0.06], DARK)]),
        ],
        box("Slide", [0, 0.11, 0.06], [0.21, 0.13, 0.76], LEVEL),
        magazine_holder([0, -0.2, -0.17], [0.13, 0.34, 0.14], DARK, [-12, 0, 0]),
        [
            box("Frame", [0, -0.02, 0.04], [0.19, 0.15, 0.66], METAL),
            box("Grip", [0, -0.24, -0.17], [0.17, 0.38, 0.2], DARK, [-12, 0, 0]),
            box("Guard", [0, -0.14, 0.04], [0.05, 0.1, 0.18], DARK),
            tube("Barrel", [0, 0.08, 0.47], 0.08, 0.16, DARK),
        ],
        muzzle_z=0.58, muzzle_y=0.08, shown=True)


def smg():
    return model(
        "SMG",
        [
            attachment("HoloSight", [0, 0.26, 0.05], [
                box("Base", [0, -0.03, 0], [0.1, 0.04, 0.18], DARK),
                box("Frame", [0, 0.04, 0.06], [0.12, 0.1, 0.03], DARK),
                box("Glass", [0, 0.04, 0.06], [0.09, 0.07, 0.035], LENS)]),
            attachment("Suppressor", [0, 0.06, 0.86], [
                tube("Can", [0, 0, 0.2], 0.14, 0.42, DARK)]),
            attachment("SideLaser", [0.14, 0.04, 0.45], [
                box("Module", [0, 0, 0], [0.07, 0.08, 0.22], METAL),
                tube("Beam", [0, 0, 0.115], 0.04, 0.02, LASER)]),
            attachment("TwinMag", [0, -0.3, 0.14], [
                box("Second", [0, -0.2, -0.13], [0.12, 0.44, 0.12], LEVEL),
                box("Clamp", [0, -0.12, -0.065], [0.13, 0.06, 0.26], METAL)]),
            attachment("FoldingStock", [0, -0.02, -0.46], [
                box("Rail", [0.07, 0, -0.12], [0.04, 0.05, 0.36], METAL),
                box("Rail2", [-0.07, 0, -0.12], [0.04, 0.05, 0.36], METAL),
                box("Pad", [0, -0.05, -0.31], [0.18, 0.22, 0.06], DARK)]),
        ],
        box("Bolt", [0, 0.15, -0.02], [0.16, 0.08, 0.46], LEVEL),
        magazine_holder([0, -0.12, 0.14], [0.12, 0.42, 0.13]),
        [
            box("Receiver", [0, 0.02, 0.05], [0.22, 0.22, 0.84], LEVEL),
            box("Grip", [0, -0.24, -0.26], [0.16, 0.34, 0.18], DARK, [-15, 0, 0]),
            tube("Shroud", [0, 0.06, 0.6], 0.15, 0.36, METAL),
            tube("Barrel", [0, 0.06, 0.81], 0.07, 0.1, DARK),
        ],
        muzzle_z=0.87, muzzle_y=0.06)


def shotgun():
    return model(
        "Shotgun",
        [
            attachment("Scope", [0, 0.3, 0.0], [
                tube("Tube", [0, 0, 0], 0.1, 0.46, DARK),
                tube("Lens", [0, 0, 0.235], 0.085, 0.01, LENS),
                box("Mount", [0, -0.07, 0], [0.06, 0.06, 0.16], METAL)]),
            attachment("MuzzleBrake", [0, 0.1, 1.08], [
                box("Brake", [0, 0, 0.06], [0.3, 0.16, 0.14], DARK)]),
            attachment("Laser", [0, -0.09, 0.8], [
                box("Module", [0, 0, 0], [0.1, 0.08, 0.2], METAL),
                tube("Beam", [0, 0, 0.105], 0.045, 0.02, LASER)]),
            attachment("ShellBox", [0.2, -0.04, -0.05], [
                box("Box", [0, 0, 0], [0.08, 0.2, 0.42], LEVEL),
                box("Shells", [0.045, 0.02, 0], [0.02, 0.12, 0.36], LASER)]),
            attachment("StockPad", [0, -0.12, -0.95], [
                box("Pad", [0, 0, 0], [0.2, 0.34, 0.08], DARK)]),
        ],
        box("Pump", [0, -0.03, 0.62], [0.2, 0.13, 0.4], DARK),
        magazine_holder([0, -0.08, 0.05], [0.16, 0.16, 0.3]),
        [
            box("Receiver", [0, 0.05, 0.0], [0.22, 0.24, 0.62], LEVEL),
            tube("BarrelL", [-0.06, 0.12, 0.7], 0.11, 0.78, METAL),
            tube("BarrelR", [0.06, 0.12, 0.7], 0.11, 0.78, METAL),
            box("Stock", [0, -0.06, -0.6], [0.18, 0.22, 0.64], LEVEL, [-8, 0, 0]),
            box("Grip", [0, -0.2, -0.22], [0.14, 0.26, 0.14], DARK, [-20, 0, 0]),
        ],
        muzzle_z=1.1, muzzle_y=0.12)


def assault_rifle():
    return model(
        "AssaultRifle",
        [
            attachment("Acog", [0, 0.33, 0.02], [
                box("Body", [0, 0, 0], [0.12, 0.12, 0.3], DARK),
                box("Lens", [0, 0.01, 0.155], [0.09, 0.08, 0.01], LENS),
                box("Mount", [0, -0.08, 0], [0.07, 0.05, 0.18], METAL)]),
            attachment("Suppressor", [0, 0.08, 1.16], [
                tube("Can", [0, 0, 0.22], 0.15, 0.46, DARK)]),
            attachment("Flashlight", [0.13, 0.06, 0.7], [
                tube("Torch", [0, 0, 0], 0.08, 0.22, METAL),
                tube("Light", [0, 0, 0.115], 0.07, 0.01, LENS)]),
            attachment("Drum", [0, -0.3, 0.14], [
                tube("Drum", [0, -0.12, -0.04], 0.36, 0.14, LEVEL, [0, 0, 90])]),
            attachment("Launcher", [0, -0.12, 0.62], [
                tube("Tube", [0, 0, 0.05], 0.13, 0.44, DARK),
                box("Trigger", [0, -0.1, -0.14], [0.08, 0.14, 0.1], METAL)]),
        ],
        box("ChargingHandle", [0, 0.17, -0.08], [0.14, 0.06, 0.34], METAL),
        magazine_holder([0, -0.12, 0.14], [0.13, 0.4, 0.16], DARK, [12, 0, 0]),
        [
            box("Receiver", [0, 0.04, 0.05], [0.2, 0.22, 0.78], LEVEL),
            box("Handguard", [0, 0.06, 0.66], [0.17, 0.17, 0.48], METAL),
            tube("Barrel", [0, 0.08, 1.0], 0.07, 0.34, DARK),
            box("Rail", [0, 0.18, 0.2], [0.1, 0.04, 0.8], DARK),
            box("Stock", [0, -0.02, -0.62], [0.16, 0.24, 0.5], LEVEL),
            box("Grip", [0, -0.2, -0.2], [0.14, 0.3, 0.16], DARK, [-18, 0, 0]),
        ],
        muzzle_z=1.18, muzzle_y=0.08)


def machine_gun():
    rings = [tube("Ring%d" % i, [0, 0.1, 0.62 + 0.12 * i], 0.2, 0.04, DARK) for i in range(4)]
    return model(
        "MachineGun",
        [
            attachment("LongScope", [0, 0.36, 0.0], [
                tube("Tube", [0, 0, 0], 0.13, 0.56, DARK),
                tube("Lens", [0, 0, 0.285], 0.11, 0.01, LENS),
                box("Mount", [0, -0.09, 0], [0.08, 0.06, 0.22], METAL)]),
            attachment("MuzzleBrake", [0, 0.1, 1.36], [
                box("Brake", [0, 0, 0.07], [0.22, 0.14, 0.16], DARK),
                box("Port", [0, 0.08, 0.07], [0.1, 0.03, 0.1], METAL)]),
            attachment("Bipod", [0, -0.02, 1.05], [
                box("LegL", [-0.1, -0.2, 0.06], [0.04, 0.42, 0.04], METAL, [-25, 0, 12]),
                box("LegR", [0.1, -0.2, 0.06], [0.04, 0.42, 0.04], METAL, [-25, 0, -12]),
                box("Clamp", [0, 0.02, 0], [0.16, 0.06, 0.1], DARK)]),
            attachment("AmmoBox", [-0.02, -0.34, 0.1], [
                box("Box", [0, -0.1, 0], [0.3, 0.3, 0.34], LEVEL),
                box("Belt", [0.0, 0.1, 0], [0.08, 0.16, 0.22], LASER)]),
            attachment("ArmourPlates", [0, 0.1, 0.35], [
                box("PlateL", [-0.22, 0, 0], [0.03, 0.3, 0.4], METAL),
                box("PlateR", [0.22, 0, 0], [0.03, 0.3, 0.4], METAL)]),
        ],
        box("FeedCover", [0, 0.2, 0.05], [0.24, 0.07, 0.46], LEVEL),
        magazine_holder([0, -0.1, 0.12], [0.2, 0.26, 0.26]),
        [
            box("Receiver", [0, 0.04, 0.02], [0.26, 0.28, 0.86], LEVEL),
            tube("Shroud", [0, 0.1, 0.8], 0.16, 0.52, METAL),
            tube("Barrel", [0, 0.1, 1.22], 0.09, 0.32, DARK),
            box("Stock", [0, 0.0, -0.66], [0.2, 0.26, 0.46], DARK),
            box("Grip", [0, -0.22, -0.25], [0.15, 0.3, 0.16], DARK, [-18, 0, 0]),
            box("Handle", [0, 0.3, 0.3], [0.05, 0.1, 0.2], METAL),
        ] + rings,
        muzzle_z=1.4, muzzle_y=0.1)


def rotary_gun():
    barrels = []
    for i in range(6):
        a = math.radians(60 * i)
        barrels.append(tube("Barrel%d" % i, [0.1 * math.cos(a), 0.06 + 0.1 * math.sin(a), 0.82],
                            0.07, 1.0, METAL))
    return model(
        "RotaryGun",
        [
            attachment("TargetSight", [0, 0.38, -0.05], [
                box("Body", [0, 0, 0], [0.14, 0.14, 0.24], DARK),
                box("Lens", [0, 0.01, 0.125], [0.11, 0.1, 0.01], LENS)]),
            attachment("FlashHider", [0, 0.06, 1.3], [
                tube("Ring", [0, 0, 0.04], 0.34, 0.08, DARK)]),
            attachment("LaserPod", [0.22, 0.0, 0.5], [
                box("Pod", [0, 0, 0], [0.08, 0.1, 0.26], METAL),
                tube("Beam", [0, 0, 0.135], 0.05, 0.02, LASER)]),
            attachment("AmmoDrum", [0, -0.32, -0.1], [
                tube("Drum", [0, -0.08, 0], 0.44, 0.3, LEVEL, [0, 0, 90]),
                box("Chute", [0, 0.14, 0.18], [0.1, 0.16, 0.16], DARK)]),
            attachment("Shield", [0, 0.12, 0.38], [
                box("Plate", [0, 0, 0], [0.46, 0.36, 0.03], METAL),
                box("Window", [0, 0.08, -0.01], [0.14, 0.06, 0.02], LENS)]),
        ],
        box("Handle", [0, 0.3, -0.05], [0.06, 0.08, 0.36], DARK),
        magazine_holder([0.16, -0.08, -0.05], [0.12, 0.24, 0.3], DARK),
        [
            tube("Housing", [0, 0.06, -0.15], 0.38, 0.62, LEVEL),
            box("Motor", [0, 0.06, -0.52], [0.3, 0.3, 0.18], DARK),
            tube("FrontPlate", [0, 0.06, 0.4], 0.34, 0.05, DARK),
            tube("MidPlate", [0, 0.06, 0.9], 0.3, 0.04, DARK),
            tube("Spindle", [0, 0.06, 0.78], 0.08, 1.1, DARK),
            box("HandleStem", [0, 0.2, -0.05], [0.05, 0.12, 0.05], DARK),
        ] + barrels,
        muzzle_z=1.34, muzzle_y=0.06)


# --- the gun node -----------------------------------------------------------------------------

def fill_bar():
    rect_full = {"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}
    return {
        "name": "FillBar",
        "position": [0, 2.15, 0],
        "scale": [0.01, 0.01, 0.01],
        "components": [{"type": "Canvas", "worldSpace": True},
                       {"type": "UiRect", "sizeDelta": [120, 18]}],
        "children": [
            {"name": "Background", "components": [
                dict(rect_full),
                {"type": "UiImage", "color": "#1E2228C8", "cornerRadius": 8, "raycastTarget": False}]},
            {"name": "Fill", "components": [
                dict(rect_full),
                {"type": "UiImage", "color": "#57F26B", "fillAmount": 0, "fillMethod": "horizontal",
                 "cornerRadius": 8, "raycastTarget": False}]},
        ],
    }


def gun():
    return {
        "name": "Gun",
        "comment": "Written by tools/content/make_gun_template.py; edit the script, not this file.",
        "components": [
            {"type": "WeaponController", "_weaponState": 0, "_levelText": "LevelText",
             "_weapons": "Models", "_bulletSpawn": "BulletSpawn", "_currentLevel": 0,
             "_fillbar": "FillBar/Fill", "_hitCollider": "."},
            {"type": "GunAnimator", "shotsPerFireRate": 4, "maxShotsPerSecond": 30,
             "deathRotation": [0, 0, 90], "deathDuration": 0.45},
            {"type": "SphereCollider", "isTrigger": True, "center": [0, 0.9, -0.1], "radius": 0.3},
            {"type": "BoxCollider", "isTrigger": True, "center": [0, 0.95, 0.2],
             "size": [0.6, 0.9, 1.6]},
        ],
        "children": [
            # Scaled up so that each model reads from the run camera (the widest stays inside the
            # row's 0.7 spacing); the colliders and the bullet spawn are sized for play, not for
            # looks, and stay as they are.
            {"name": "Models", "position": [0, 0.9, 0], "scale": [1.75, 1.75, 1.75],
             "children": [pistol(), smg(), shotgun(), assault_rifle(), machine_gun(), rotary_gun()]},
            {"name": "BulletSpawn", "position": [0, 0.98, 0.58]},  # the pistol's muzzle
            # Just over the gun, under a gate's value text, so that it reads as the gun's own; at
            # the finish spacing (0.5) every second label of the row steps up a line.
            {"name": "LevelText", "position": [0, 1.75, 0],
             "components": [{"type": "WorldText", "text": "Lv.1", "fontSize": 0.22,
                             "color": "#FFFFFF", "outlineWidth": 3, "outlineColor": "#000000D0"},
                            {"type": "LabelStagger", "minSpacing": 0.6, "lift": 0.28}]},
            fill_bar(),
        ],
    }


if __name__ == "__main__":
    path = os.path.normpath(OUT)
    with open(path, "w") as f:
        json.dump(gun(), f, indent=1)
        f.write("\n")
    print("wrote", path)
