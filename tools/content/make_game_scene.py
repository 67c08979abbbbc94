#!/usr/bin/env python3
"""Writes data/scenes/game.json: managers, the player row, the camera rig, light and overlay.

The scene is kept as this script so that the overlay layout (many similar rectangles) stays
readable; run it after changing the layout and commit both.
"""
import json
import os

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
economy = json.load(open(os.path.join(ROOT, "data/templates/economy_managers.json")))
stat_manager = next(c for c in economy["components"] if c["type"] == "PlayerStatManager")
currency = next(c for c in economy["components"] if c["type"] == "EX_CurrencyManager")
incremental = next(c for c in economy["components"] if c["type"] == "EX_IncrementalManager")
currency = dict(currency, MoneyText="Canvas/Money/Amount")


def rect(anchor, pivot, size, pos=(0, 0)):
    return {"position": [pos[0], pos[1], 0],
            "rect": {"type": "UiRect", "anchorMin": anchor[0], "anchorMax": anchor[1],
                     "pivot": pivot, "sizeDelta": size}}


def ui(name, anchor, pivot, size, pos=(0, 0), components=(), children=(), active=True):
    r = rect(anchor, pivot, size, pos)
    node = {"name": name, "position": r["position"], "components": [r["rect"], *components]}
    if children:
        node["children"] = list(children)
    if not active:
        node["active"] = False
    return node


def text(value, size, color="#ffffffff", outline=5, align="center"):
    return {"type": "UiText", "text": value, "fontSize": size, "color": color,
            "outlineWidth": outline, "alignment": align}


def image(color, radius=0, raycast=True):
    return {"type": "UiImage", "color": color, "cornerRadius": radius, "raycastTarget": raycast}


def button(calls):
    return {"type": "UiButton", "onClick": calls}


CENTER = ([0.5, 0.5], [0.5, 0.5])
FULL = ([0, 0], [1, 1])


def panel(name, title, subtitle, label, call):
    return ui(name, FULL, [0.5, 0.5], [0, 0], components=[image("#0b1a2ecc", raycast=True)],
              active=False, children=[
                  ui("Title", CENTER, [0.5, 0.5], [900, 160], (0, 260), [text(title, 96, outline=7)]),
                  ui("Subtitle", CENTER, [0.5, 0.5], [900, 90], (0, 140),
                     [text(subtitle, 52, "#ffe14dff", 4)]),
                  ui("Button", CENTER, [0.5, 0.5], [520, 160], (0, -160),
                     [image("#2fbf5aff", 40), button([call])],
                     [ui("Label", FULL, [0.5, 0.5], [0, 0], components=[text(label, 68, outline=4)])]),
              ])


canvas = {
    "name": "Canvas",
    "components": [{"type": "Canvas", "referenceResolution": [1080, 1920], "matchWidthOrHeight": 0.5}],
    "children": [
        ui("Money", ([1, 1], [1, 1]), [1, 1], [360, 104], (-36, -40), [image("#00000059", 52)], [
            ui("Icon", ([0, 0.5], [0, 0.5]), [0.5, 0.5], [80, 80], (54, 0),
               [{"type": "UiImage", "sprite": "textures/coin.png", "raycastTarget": False}]),
            ui("Amount", FULL, [1, 0.5], [-110, 0], (-24, 0), [text("0", 60, outline=4, align="right")]),
        ]),
        # At the very top, level with the money: lower it sits on the horizon over the coming gates.
        ui("Stage", ([0.5, 1], [0.5, 1]), [0.5, 1], [440, 90], (0, -46), [text("STAGE 1", 58)]),
        ui("StartPanel", FULL, [0.5, 0.5], [0, 0], components=[image("#00000000"), button(["EX_GameManager.StartGame"])],
           children=[
               # Above the gun's label on the open road, never across the gun itself.
               ui("Hint", ([0.5, 0], [0.5, 0]), [0.5, 0], [900, 120], (0, 1380),
                  [text("SWIPE TO AIM - TAP TO PLAY", 58, outline=5)]),
           ]),
        panel("LevelCompletePanel", "LEVEL COMPLETE", "Great shooting!", "NEXT", "EX_UIManager.NextLevelButton"),
        panel("GameOverPanel", "GAME OVER", "The walls held this time", "RETRY", "EX_UIManager.ReplayButton"),
    ],
}

scene = {
    "settings": {"fixedTimestep": 1.0 / 60.0},
    "nodes": [
        # The developer panel brings its own manager and canvas (tools/content/make_cheat_panel.py).
        {"template": "templates/ui/cheat_panel.json"},
        # A root node, so that the first one of a launch can outlive its scene.
        {"name": "Facebook_Manager", "components": [{"type": "Facebook_Manager"}]},
        {"name": "Managers", "children": [
            {"name": "DPManager", "components": [{"type": "DPManager"}]},
            {"name": "EX_TimeManager", "components": [{"type": "EX_TimeManager"}]},
            {"name": "EX_LevelManager", "components": [{"type": "EX_LevelManager"}]},
            {"name": "EX_GameManager", "components": [{
                "type": "EX_GameManager", "stageCount": 1, "player": "Player",
                "bulletColors": ["#ffe14d", "#4df0ff", "#7dff4d", "#ff7a4d", "#ff4df0", "#ffffff"],
                "weaponsLevelUpBulletCounts": [6, 10, 16, 24, 34, 46, 60],
                "bulletTemplate": "templates/bullet.json",
                "incrmenetalPopupText": "templates/popups/gate_popup.json",
                "doorParticle": "templates/effects/gate_pass.json",
                "bulletShredderParticle": "templates/track/shredder_burst.json",
                "moneyText": "templates/popups/money_popup.json",
                "collectableHpIncreaseFactor": 0.05}]},
            {"name": "ObjectPool", "components": [{"type": "ObjectPool", "objectsToPool": [
                {"template": "templates/bullet.json", "poolSize": 400},
                {"template": "templates/effects/bullet_hit.json", "poolSize": 160},
                {"template": "templates/effects/obstacle_hit.json", "poolSize": 6},
                {"template": "templates/effects/money_collect.json", "poolSize": 20}]}]},
            {"name": "ParticleManager", "components": [
                {"type": "ParticleManager",
                 "BulletHitParticle": "templates/effects/bullet_hit.json",
                 "ObstacleHitParticle": "templates/effects/obstacle_hit.json",
                 "FinMoneyCollectParticle": "templates/effects/money_collect.json"},
                {"type": "EX_ParticleManager"}]},
            {"name": "EX_CameraManager", "components": [{
                "type": "EX_CameraManager", "CameraParent": "CameraRig", "Camera": "CameraRig/Main Camera",
                "target": "Player", "smoothedSpeed": 0.35,
                "CameraPositions": ["CameraRig/Poses/Idle", "CameraRig/Poses/Run",
                                    "CameraRig/Poses/Finish", "CameraRig/Poses/Attachment"]}]},
            {"name": "EX_UIManager", "components": [{
                "type": "EX_UIManager", "startPanel": "Canvas/StartPanel", "stageText": "Canvas/Stage",
                "levelCompletePanel": "Canvas/LevelCompletePanel", "gameOverPanel": "Canvas/GameOverPanel"}]},
            {"name": "StageUIManager", "components": [{"type": "StageUIManager"}]},
            {"name": "Economy", "components": [currency, incremental]},
        ]},
        {"name": "Player", "tag": "Player", "components": [
            {"type": "PlayerController", "clampValue": 3.4, "runSpeed": 9, "runSpeedSideways": 1.0,
             "_weapons": "Player/Weapons"},
            stat_manager,
            {"type": "Rigidbody", "useGravity": False, "isKinematic": False, "freezeRotation": True, "mass": 1},
            {"type": "BoxCollider", "isTrigger": True, "center": [0, 1, 0], "size": [1.2, 2, 1]},
        ], "children": [
            {"name": "Weapons", "position": [0, 1, 0], "children": [
                {"template": "templates/gun.json", "name": "Gun", "position": [0, -1, 0],
                 "overrides": {"WeaponController": {"_weaponState": 1}}},
            ]},
        ]},
        {"name": "CameraRig", "children": [
            {"name": "Main Camera", "position": [0, 4.2, -6.5], "rotation": [20, 0, 0],
             "components": [{"type": "Camera", "fieldOfView": 60}, {"type": "AudioListener"}]},
            {"name": "Poses", "children": [
                {"name": "Idle", "position": [0, 4.2, -6.5], "rotation": [20, 0, 0]},
                {"name": "Run", "position": [0, 5.5, -5.5], "rotation": [30, 0, 0]},
                {"name": "Finish", "position": [0, 11, -14], "rotation": [35, 0, 0]},
                {"name": "Attachment", "position": [2.2, 1.6, 0.6], "rotation": [12, -75, 0]},
            ]},
        ]},
        {"template": "templates/world.json", "name": "World"},
        {"name": "Sun", "rotation": [50, -30, 0], "components": [{"type": "Light"}]},
        canvas,
    ],
}

with open(os.path.join(ROOT, "data/scenes/game.json"), "w") as f:
    json.dump(scene, f, indent=1)
    f.write("\n")
