#!/usr/bin/env python3
"""Writes the runner test: data/scenes/runner.json and its track data/levels/Runner_1.json.

The runner is not part of the level order: its scene has a level manager of its own that reads
"Levels/Runner_<n>" and a level order of one entry, so it always plays Runner_1. The character
(PlayerRunnerController, its own gravity, a body and a solid box) runs between pillars on a
fenced floor; a tap starts the run, a drag turns it. Play it with
`./play --scene scenes/runner.json`.
"""
import json
import os

from overlay_nodes import rect, text

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
LENGTH = 160  # metres of floor, from z = -10


def box(name, pos, scale, color, material, solid=True):
    n = {"name": name, "position": pos, "scale": scale, "components": [
        {"type": "MeshRenderer", "mesh": "box", "materials": [{"name": material, "color": color}]}]}
    if solid:
        n["components"].append({"type": "BoxCollider", "isTrigger": False, "size": [1, 1, 1]})
    return n


def track():
    mid = LENGTH / 2 - 10
    floor = box("Floor", [0, -0.05, mid], [9, 0.1, LENGTH], "#a8c6a0", "Runner Floor")
    floor["components"][0]["materials"][0].update(
        {"mainTexture": "textures/road.png", "textureScale": [1, LENGTH / 9]})
    # Pillars to weave around, alternating sides, one pair with a gap in the middle.
    spots = [(-1.8, 18), (1.8, 30), (-1.2, 42), (2.2, 54), (0.0, 66), (-2.6, 78), (2.6, 78),
             (1.0, 92), (-1.8, 104), (1.8, 116), (-0.6, 128)]
    pillars = [box(f"Pillar{i + 1}", [x, 0.75, z], [1.0, 1.5, 1.0],
                   "#e8574b" if i % 2 else "#f0a23b", "Runner Pillar")
               for i, (x, z) in enumerate(spots)]
    line = LENGTH - 14
    finish = {"name": "FinishLine", "children": [
        box("Band", [0, 0.02, line], [9, 0.04, 1.5], "#ffffff", "Runner Finish", solid=False),
        box("PostLeft", [-4.4, 1.5, line], [0.3, 3, 0.3], "#ffe14d", "Runner Post"),
        box("PostRight", [4.4, 1.5, line], [0.3, 3, 0.3], "#ffe14d", "Runner Post"),
        box("Banner", [0, 3.1, line], [9.1, 0.5, 0.3], "#ffe14d", "Runner Post", solid=False),
    ]}
    return {"LevelTemplate": {"name": "RunnerTrack_1", "children": [
        floor,
        box("RailLeft", [-4.6, 0.3, mid], [0.2, 0.6, LENGTH], "#f2f2f2", "Runner Rail"),
        box("RailRight", [4.6, 0.3, mid], [0.2, 0.6, LENGTH], "#f2f2f2", "Runner Rail"),
        {"name": "Pillars", "children": pillars},
        finish,
        box("EndWall", [0, 1, LENGTH - 9], [9, 2, 0.5], "#5a6270", "Runner End"),
    ]}}


def mesh(name, mesh_name, pos, scale, material, color):
    return {"name": name, "position": pos, "scale": scale, "components": [
        {"type": "MeshRenderer", "mesh": mesh_name,
         "materials": [{"name": material, "color": color}]}]}


runner = {"name": "Runner", "tag": "Player", "position": [0, 0, 0], "components": [
    {"type": "PlayerRunnerController", "autoCentering": True, "keepWalking": True,
     "sensitivity": 3.0, "speed": 7.0, "rotateClamp": 40, "xPosClamp": 3.9},
    {"type": "Rigidbody", "mass": 60, "freezeRotation": True, "useGravity": True},
    {"type": "CustomGravity", "customGravity": [0, -25, 0]},
    {"type": "BoxCollider", "isTrigger": False, "center": [0, 0.8, 0], "size": [0.7, 1.6, 0.6]},
    # The character's animator: the controller sets its "Running" bool.
    {"type": "GunAnimator"},
], "children": [
    mesh("Body", "capsule", [0, 0.8, 0], [1.4, 1.6, 1.4], "Runner Body", "#3d8bfd"),
    mesh("Head", "sphere", [0, 1.75, 0], [0.5, 0.5, 0.5], "Runner Skin", "#ffd3a8"),
    mesh("Nose", "box", [0, 1.75, 0.25], [0.12, 0.12, 0.2], "Runner Nose", "#e8574b"),
]}

scene = {"settings": {"fixedTimestep": 1 / 60}, "nodes": [
    {"template": "templates/ui/cheat_panel.json"},
    {"name": "Facebook_Manager", "components": [{"type": "Facebook_Manager"}]},
    # Every manager the run's start reaches is placed here, so none is created on the fly
    # (those would outlive the scene).
    {"name": "Managers", "children": [
        {"name": "DPManager", "components": [{"type": "DPManager", "Levels": "1"}]},
        {"name": "EX_TimeManager", "components": [{"type": "EX_TimeManager"}]},
        {"name": "EX_LevelManager",
         "components": [{"type": "EX_LevelManager", "levelsurl": "Levels/Runner_"}]},
        {"name": "EX_GameManager", "components": [{"type": "EX_GameManager", "stageCount": 1}]},
        {"name": "EX_UIManager", "components": [{"type": "EX_UIManager"}]},
        {"name": "EX_CurrencyManager", "components": [{"type": "EX_CurrencyManager"}]},
        {"name": "EX_CameraManager", "components": [{
            "type": "EX_CameraManager", "CameraParent": "CameraRig",
            "Camera": "CameraRig/Main Camera", "target": "Runner", "smoothedSpeed": 0.2,
            "CameraPositions": ["CameraRig/Poses/Idle", "CameraRig/Poses/Run",
                                "CameraRig/Poses/Run", "CameraRig/Poses/Run"]}]},
    ]},
    runner,
    {"name": "CameraRig", "children": [
        {"name": "Main Camera", "position": [0, 4.5, -7.5], "rotation": [22, 0, 0],
         "components": [{"type": "Camera", "fieldOfView": 60}, {"type": "AudioListener"}]},
        {"name": "Poses", "children": [
            {"name": "Idle", "position": [0, 4.5, -7.5], "rotation": [22, 0, 0]},
            {"name": "Run", "position": [0, 6, -8.5], "rotation": [28, 0, 0]},
        ]},
    ]},
    {"name": "Sun", "rotation": [50, -30, 0], "components": [{"type": "Light"}]},
    {"name": "Canvas", "components": [
        {"type": "Canvas", "referenceResolution": [1080, 1920], "matchWidthOrHeight": 0.5}],
     "children": [
        {"name": "Title", "position": [0, -150, 0], "components": [
            rect([0.5, 1], [0.5, 1], [0.5, 1], [900, 120]), text("RUNNER TEST", 72, "#ffe14dff")]},
        {"name": "StartPanel", "position": [0, 0, 0], "components": [
            rect([0, 0], [1, 1], [0.5, 0.5], [0, 0]),
            {"type": "UiImage", "color": "#00000000", "raycastTarget": True},
            {"type": "UiButton", "onClick": ["EX_GameManager.StartGame"]}],
         "children": [{"name": "Hint", "position": [0, 520, 0], "components": [
             rect([0.5, 0], [0.5, 0], [0.5, 0], [1000, 120]),
             text("TAP TO RUN - DRAG TO TURN", 54)]}]},
    ]},
]}

with open(os.path.join(ROOT, "data/levels/Runner_1.json"), "w") as f:
    json.dump(track(), f, indent=2)
    f.write("\n")
with open(os.path.join(ROOT, "data/scenes/runner.json"), "w") as f:
    json.dump(scene, f, indent=1)
    f.write("\n")
