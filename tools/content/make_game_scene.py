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
TOP = ([0.5, 1], [0.5, 1])
BOTTOM = ([0.5, 0], [0.5, 0])
COIN = {"type": "UiImage", "color": "#ffffffff", "cornerRadius": 0, "raycastTarget": False,
        "sprite": "textures/coin.png"}


def label(name, value, size, pos=(0, 0), box=(600, 100), color="#ffffffff", outline=4,
          anchor=CENTER, pivot=(0.5, 0.5), align="center"):
    return ui(name, anchor, list(pivot), list(box), pos, [text(value, size, color, outline, align)])


def pill(name, pos, box, color, value, size, calls, active=True, anchor=CENTER):
    """A rounded button with a centred label."""
    return ui(name, anchor, [0.5, 0.5], list(box), pos, [image(color, box[1] / 2), button(calls)],
              [ui("Label", FULL, [0.5, 0.5], [0, 0], components=[text(value, size, outline=4)])],
              active=active)


def coin(name, pos, size, anchor=CENTER):
    return ui(name, anchor, [0.5, 0.5], [size, size], pos, [COIN])


def toggle(name, pos, word, call):
    """The two looks of a setting: "on" shown, "off" hidden (the flow screens switch them)."""
    def look(look_name, color, caption, text_color, active):
        return ui(look_name, FULL, [0.5, 0.5], [0, 0], components=[image(color, 60, raycast=False)],
                  children=[ui("Label", FULL, [0.5, 0.5], [0, 0],
                               components=[text(caption, 34, text_color, 3)])], active=active)
    return ui(name, ([0, 1], [0, 1]), [0, 1], [250, 120], pos, [image("#00000000", 60), button([call])], [
        look("Off", "#6b7280d9", word + " OFF", "#e5e7ebff", False),
        look("On", "#2563ebd9", word + " ON", "#ffffffff", True),
    ])


def panel(name, title, subtitle, label_text, call):
    return ui(name, FULL, [0.5, 0.5], [0, 0], components=[image("#0b1a2ecc", raycast=True)],
              active=False, children=[
                  ui("Title", CENTER, [0.5, 0.5], [900, 160], (0, 260), [text(title, 96, outline=7)]),
                  ui("Subtitle", CENTER, [0.5, 0.5], [900, 90], (0, 140),
                     [text(subtitle, 52, "#ffe14dff", 4)]),
                  ui("Button", CENTER, [0.5, 0.5], [520, 160], (0, -160),
                     [image("#2fbf5aff", 40), button([call])],
                     [ui("Label", FULL, [0.5, 0.5], [0, 0],
                         components=[text(label_text, 68, outline=4)])]),
              ])


# The upgrade rows, left to right: ID, caption, accent colour and a line on what it does.
UPGRADE_ROWS = [("Damage", "DAMAGE", "#ef4444ff", None),
                ("FireRate", "FIRE RATE", "#f59e0bff", "faster shots"),
                ("Range", "RANGE", "#22c55eff", "longer reach"),
                ("Income", "INCOME", "#3b82f6ff", "more coins")]
DAMAGE_SEGMENTS = 3


# Four cards fit a 9:20 phone (966 layout units wide) with room at the edges; the buy buttons are
# tall enough for a finger there (44 CSS px at 0.37 pixels a unit).
CARD_WIDTH = 224
CARD_STEP = 234


def upgrade_card(index, row_id, caption, accent, hint):
    """One row of the upgrade panel. Its buy button's parent is the card, which bounces on a
    purchase; the grey "disabled" look and the "FREE" reward button lie over the buy button."""
    inner = CARD_WIDTH - 12
    def cover(name, color, call, active, children=()):
        return ui(name, BOTTOM, [0.5, 0], [inner - 6, 124], (0, 14), [image(color, 30), button([call])],
                  children, active=active)
    kids = [
        ui("Accent", TOP, [0.5, 1], [inner, 10], (0, -8), [image(accent, 5, raycast=False)]),
        label("Caption", caption, 38, (0, -30), (inner, 56), anchor=TOP, pivot=(0.5, 1)),
        label("Level", "Lv 1", 58, (0, -92), (inner, 76), "#ffe14dff", 5, anchor=TOP, pivot=(0.5, 1)),
    ]
    if hint is None:
        segments = [ui("Segment%d" % k, CENTER, [0.5, 0.5], [58, 26], (-66 + 66 * k, 0), children=[
            ui("Fill", FULL, [0.5, 0.5], [0, 0], components=[image("#ffffffff", 8, raycast=False)])])
            for k in range(DAMAGE_SEGMENTS)]
        kids.append(ui("FillBar", TOP, [0.5, 0.5], [200, 26], (0, -196), children=segments))
    else:
        # The code writes what the next level changes here ("1.0 -> 1.4 /s").
        kids.append(label("Hint", hint, 30, (0, -196), (inner, 44), "#cbd5e1ff", 3, anchor=TOP))
    kids += [
        cover("Buy", "#22c55eff", "EX_IncrementalManager.BuyIncremental(%s)" % row_id, True),
        cover("Disabled", "#6b7280ff", "EX_IncrementalManager.DisabledHaptic", False),
        cover("Free", "#a855f7ff", "EX_IncrementalManager.BuyIncrementalRW(%s)" % row_id, False,
              [ui("Label", FULL, [0.5, 0.5], [0, 0], components=[text("FREE", 44, outline=4)])]),
        coin("Coin", (-66, 76), 50, anchor=BOTTOM),
        label("Cost", "100", 46, (26, 76), (140, 80), anchor=BOTTOM),
    ]
    x = CARD_STEP * (index - (len(UPGRADE_ROWS) - 1) / 2)
    return ui(row_id, BOTTOM, [0.5, 0], [CARD_WIDTH, 380], (x, 30),
              [image("#0f172ad9", 28)], kids)


def upgrade_wiring(entry):
    row = "Canvas/Upgrades/" + entry["ID"]
    damage = entry["ID"] == "Damage"
    return dict(entry, EnabledBtn=row + "/Buy", DisableBtn=row + "/Disabled", RwBtn=row + "/Free",
                LevelText=row + "/Level", CostText=row + "/Cost",
                EffectText=None if damage else row + "/Hint",
                fillBar=row + "/FillBar" if damage else None)


incremental = dict(incremental, IncrementalButtons="Canvas/Upgrades",
                   IncrementalList=[upgrade_wiring(e) for e in incremental["IncrementalList"]])

# The money display slides by 100 of its own units (the currency's slide): it sits in a
# dock scaled x4, so out it clears the right edge and in it shows whole.
money_dock = ui("MoneyDock", ([1, 1], [1, 1]), [1, 1], [0, 0], (-36, -40), children=[
    ui("Money", CENTER, [1, 1], [70, 26], (100, 0), [image("#00000059", 13)], [
        ui("Icon", ([0, 0.5], [0, 0.5]), [0.5, 0.5], [20, 20], (13.5, 0), [COIN]),
        ui("Amount", FULL, [1, 0.5], [-27.5, 0], (-6, 0), [text("0", 15, outline=4, align="right")]),
    ])])
money_dock["scale"] = [4, 4, 1]
currency = dict(currency, MoneyText="Canvas/MoneyDock/Money/Amount")

# The run's coins, top left (the balance's place, top right, is empty while a run plays; the
# stage title keeps the middle). Coins picked up fly into the icon from where they lay.
RUN_COIN_FLYERS = 10
run_coins = ui("RunCoins", ([0, 1], [0, 1]), [0, 1], [220, 92], (36, -46),
               [image("#00000059", 46, raycast=False)], [
    coin("Icon", (-64, 0), 72),
    ui("Amount", FULL, [1, 0.5], [-100, 0], (-18, 0), [text("0", 56, outline=4, align="right")]),
    *[coin("Flyer%d" % k, (-64, 0), 64) for k in range(RUN_COIN_FLYERS)],
])
run_coin_counter = {
    "type": "RunCoinCounter", "counter": "Canvas/PlayUi/RunCoins",
    "amountText": "Canvas/PlayUi/RunCoins/Amount", "icon": "Canvas/PlayUi/RunCoins/Icon",
    "flyers": ["Canvas/PlayUi/RunCoins/Flyer%d" % k for k in range(RUN_COIN_FLYERS)]}

start_panel = ui("StartPanel", FULL, [0.5, 0.5], [0, 0], components=[
    image("#00000000"), button(["EX_GameManager.StartGame", "EX_UIManager.PlayButton"])], children=[
    # Between the gun and the upgrade panel.
    ui("Hint", BOTTOM, [0.5, 0], [900, 90], (0, 432), [text("TAP TO PLAY", 60, outline=5)]),
    toggle("HapticToggle", (36, -40), "HAPTIC", "EX_UIManager.HapticButton"),
    toggle("SoundToggle", (36, -176), "SOUND", "EX_UIManager.SoundButton"),
    # Level steps for level design: hidden until the developer panel has been opened once.
    pill("PreviousLevel", (-150, -210), (120, 120), "#00000059", "<", 64,
         ["EX_UIManager.PreviousLevelButtonForLevelDesign"], anchor=TOP, active=False),
    pill("NextLevel", (150, -210), (120, 120), "#00000059", ">", 64,
         ["EX_UIManager.NextLevelButtonForLevelDesign"], anchor=TOP, active=False),
])

# Until the first sideways drag of a run: a finger sweeps along a track under the words. It
# takes no taps, so the start panel beneath still starts the run.
drag_hint = ui("DragHint", BOTTOM, [0.5, 0], [900, 210], (0, 540), children=[
    ui("Finger", CENTER, [0.5, 0.5], [96, 96], (0, -40), [image("#ffffffee", 48, raycast=False)], [
        ui("Core", CENTER, [0.5, 0.5], [54, 54], components=[image("#f59e0bff", 27, raycast=False)])]),
    ui("Track", CENTER, [0.5, 0.5], [560, 14], (0, -40), [image("#ffffff66", 7, raycast=False)]),
    label("Text", "HOLD AND DRAG TO STEER", 50, (0, 60), (900, 80), outline=5),
])

reward_dock = ui("RewardDock", CENTER, [0.5, 0.5], [0, 0], (0, -40), children=[
    ui("RewardCard", CENTER, [0.5, 0.5], [410, 180], (900, 0), [image("#1e293bf2", 20)], [
        label("Caption", "COINS OF THE RUN", 25, (0, 55), (380, 40)),
        label("Note", "x1 INCOME BONUS", 19, (0, 20), (380, 30), "#93c5fdff", 2),
        pill("Collect", (0, -45), (240, 65), "#f59e0bff", "COLLECT", 32, ["EX_UIManager.ShowReward"],
             active=False),
    ])])
reward_dock["scale"] = [2, 2, 1]

# The win: stage and title, the run's coins, then the reward card slides in from the right with
# its collect control; collecting shows the reward and, a second later, the next-level control.
level_complete = ui("LevelCompletePanel", FULL, [0.5, 0.5], [0, 0],
                    components=[image("#0b1a2ecc", raycast=True)], active=False, children=[
    label("Stage", "STAGE 1", 80, (0, 660), (900, 120), "#ffe14dff", 6),
    label("Title", "COMPLETE!", 96, (0, 520), (900, 160), outline=7),
    ui("Earned", CENTER, [0.5, 0.5], [700, 150], (0, 330), [image("#00000066", 75, raycast=False)], [
        coin("Coin", (-250, 0), 110),
        label("Amount", "0", 96, (40, 0), (480, 130), "#ffe14dff", 6, align="left"),
    ]),
    # The card slides out to 1.5 screen widths (in pixels) along its local x; inside a dock scaled
    # x2 that clears the edge on any screen from 300 pixels wide up.
    reward_dock,
    ui("Reward", CENTER, [0.5, 0.5], [820, 200], (0, -40), active=False, children=[
        coin("Coin", (-300, 0), 130),
        label("Text", "COLLECTED!", 84, (60, 0), (640, 140), outline=6),
    ]),
    pill("NextLevel", (0, -380), (620, 170), "#22c55eff", "NEXT LEVEL", 76,
         ["EX_UIManager.NextLevelButton"], active=False),
    pill("Replay", (-230, -640), (380, 124), "#334155e6", "REPLAY", 48, ["EX_UIManager.ReplayButton"]),
    pill("Home", (230, -640), (380, 124), "#334155e6", "HOME", 48, ["EX_UIManager.HomeButton"]),
])

game_over = panel("GameOverPanel", "GAME OVER", "The walls held this time", "RETRY",
                  "EX_UIManager.ReplayButton")
game_over["children"].append(
    pill("Home", (0, -380), (380, 124), "#334155e6", "HOME", 48, ["EX_UIManager.HomeButton"]))

# A second chance with a 3 s countdown; nothing in the game opens it, scene data may.
countdown = image("#f59e0bff", 160, raycast=False)
countdown.update({"fillAmount": 0, "fillMethod": "radial"})
revive = ui("RevivePanel", FULL, [0.5, 0.5], [0, 0], components=[image("#0b1a2ecc", raycast=True)],
            active=False, children=[
    label("Title", "REVIVE?", 96, (0, 420), (900, 160), outline=7),
    ui("Ring", CENTER, [0.5, 0.5], [320, 320], (0, 80), [image("#ffffff33", 160, raycast=False)], [
        ui("Countdown", FULL, [0.5, 0.5], [0, 0], components=[countdown]),
        ui("Core", CENTER, [0.5, 0.5], [250, 250], components=[image("#0f172aff", 125, raycast=False)]),
        label("Heart", "+1", 96, (0, 0), (240, 160), "#ffe14dff", 6),
    ]),
    pill("Revive", (0, -220), (560, 160), "#22c55eff", "REVIVE", 72, ["EX_UIManager.ReviveButton"]),
    pill("Skip", (0, -420), (400, 124), "#334155e6", "NO THANKS", 44, ["EX_UIManager.SkipButton"]),
])

canvas = {
    "name": "Canvas",
    "components": [{"type": "Canvas", "referenceResolution": [1080, 1920], "matchWidthOrHeight": 0.5}],
    "children": [
        ui("PlayUi", FULL, [0.5, 0.5], [0, 0], children=[
            # At the very top, level with the money: lower it sits on the horizon over the gates.
            # Narrow: on a 9:20 phone it keeps clear of the balance and the run's coins.
            ui("Stage", TOP, [0.5, 1], [290, 90], (0, -46), [text("STAGE 1", 58)]),
            run_coins,
        ]),
        # The tint of a bad gate pass, over the run and under every panel.
        ui("PassFlash", FULL, [0.5, 0.5], [0, 0], components=[image("#00000000", raycast=False)]),
        start_panel,
        drag_hint,
        # Starts 200 below its place; the upgrades slide it up on the first frame.
        ui("Upgrades", ([0, 0], [1, 0]), [0.5, 0], [0, 420], (0, -200),
           children=[upgrade_card(i, *row) for i, row in enumerate(UPGRADE_ROWS)]),
        level_complete,
        game_over,
        revive,
        # Over the end panels: the payout shows on the balance.
        money_dock,
    ],
}

flow_screens = {
    "type": "EX_UIManager",
    "revivePanel": "Canvas/RevivePanel", "fillbar": "Canvas/RevivePanel/Ring/Countdown",
    "gameOverPanel": "Canvas/GameOverPanel", "levelCompletePanel": "Canvas/LevelCompletePanel",
    "levelCollectedMoneyText": "Canvas/LevelCompletePanel/Earned/Amount",
    "playButton": "Canvas/StartPanel",
    "levelTxts": ["Canvas/PlayUi/Stage", "Canvas/LevelCompletePanel/Stage"],
    "confetti": "Player/Confetti",
    "Incrementals": "Canvas/LevelCompletePanel/RewardDock/RewardCard",
    "nextLevelButton": "Canvas/LevelCompletePanel/NextLevel",
    "cntIncButton": "Canvas/LevelCompletePanel/RewardDock/RewardCard/Collect",
    "reward": "Canvas/LevelCompletePanel/Reward",
    "playUi": "Canvas/PlayUi",
    "HapticButtonUIs": ["Canvas/StartPanel/HapticToggle/Off", "Canvas/StartPanel/HapticToggle/On"],
    "SoundButtonUIs": ["Canvas/StartPanel/SoundToggle/Off", "Canvas/StartPanel/SoundToggle/On"],
    "incomeBonusText": "Canvas/LevelCompletePanel/RewardDock/RewardCard/Note",
    "levelDesignArrows": ["Canvas/StartPanel/PreviousLevel", "Canvas/StartPanel/NextLevel"],
    "dragHint": "Canvas/DragHint",
}



def burst(name, start, end, speed, spread):
    return {"name": name, "components": [{
        "type": "ParticleBurst", "count": 70, "lifetime": 1.6, "lifetimeRandom": 0.5, "speed": speed,
        "speedRandom": 0.4, "spread": spread, "gravity": 7, "startSize": 0.28, "endSize": 0.12,
        "startColor": start, "endColor": end, "playOnAwake": True}]}


# Trigger contacts only happen between layers that meet. Bullets pass through each other, and the
# pieces of a broken crate touch nothing that reacts to them (they still land on the ground).
PHYSICS_LAYERS = {
    "names": ["Default", "Bullet", "Debris"],
    "ignore": [["Bullet", "Bullet"], ["Debris", "Debris"], ["Debris", "Default"],
               ["Debris", "Bullet"]],
}


# Shown on a win: it bursts when it first activates.
confetti = {"name": "Confetti", "position": [0, 1.5, 5], "active": False, "children": [
    burst("Warm", "#ffe14d", "#ff4df0", 9, 40), burst("Cool", "#4df0ff", "#7dff4d", 8, 45)]}


def nice(value):
    """Rounded to two significant digits, so the health labels read as round numbers."""
    digits = max(0, len(str(int(value))) - 2)
    return int(round(value / 10 ** digits) * 10 ** digits)


# Each finish section a little over half again as strong as the one before, from 4 to some 100K
# over 24 sections.
WALL_HEALTHS = ",".join(str(nice(4 * 1.55 ** i)) for i in range(24))

scene = {
    "settings": {"fixedTimestep": 1.0 / 60.0, "physicsLayers": PHYSICS_LAYERS},
    "nodes": [
        # The developer panel brings its own manager and canvas (tools/content/make_cheat_panel.py).
        {"template": "templates/ui/cheat_panel.json"},
        # A root node, so that the first one of a launch can outlive its scene.
        {"name": "Facebook_Manager", "components": [{"type": "Facebook_Manager"}]},
        {"name": "Managers", "children": [
            # Finish walls that grow by about a third a section, over a road long enough for a
            # fully upgraded row: with jumps (215, 546, then thousands) nearly every run stops
            # at the same wall, and a stronger row earns no further distance.
            {"name": "DPManager", "components": [{
                "type": "DPManager", "LevelEndWallHealths": WALL_HEALTHS}]},
            {"name": "EX_TimeManager", "components": [{"type": "EX_TimeManager"}]},
            {"name": "EX_LevelManager", "components": [{"type": "EX_LevelManager"}]},
            {"name": "EX_GameManager", "components": [{
                "type": "EX_GameManager", "stageCount": 1, "player": "Player",
                "bulletColors": ["#ffe14d", "#4df0ff", "#7dff4d", "#ff7a4d", "#ff4df0", "#ffffff"],
                "weaponsLevelUpBulletCounts": [6, 10, 16, 24, 34, 46, 60],
                "bulletTemplate": "templates/bullet.json",
                "incrmenetalPopupText": "templates/popups/gate_popup.json",
                "doorParticle": "templates/effects/gate_pass.json",
                "evolveParticle": "templates/effects/merge_evolve.json",
                "bulletShredderParticle": "templates/track/shredder_burst.json",
                "moneyText": "templates/popups/money_popup.json",
                "collectableHpIncreaseFactor": 0.05,
                "incrementEvolveParticle": "templates/effects/upgrade_evolve.json",
                "incrementalParticle": "templates/effects/upgrade_fire_rate.json"}]},
            {"name": "ObjectPool", "components": [{"type": "ObjectPool", "objectsToPool": [
                {"template": "templates/bullet.json", "poolSize": 400},
                {"template": "templates/effects/bullet_hit.json", "poolSize": 160},
                {"template": "templates/effects/obstacle_hit.json", "poolSize": 6},
                {"template": "templates/effects/money_collect.json", "poolSize": 20},
                {"template": "templates/effects/gate_pass.json", "poolSize": 4},
                {"template": "templates/popups/gate_popup.json", "poolSize": 4},
                {"template": "templates/popups/money_popup.json", "poolSize": 12}]}]},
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
            {"name": "EX_UIManager", "components": [flow_screens]},
            {"name": "RunCoinCounter", "components": [run_coin_counter]},
            {"name": "ScreenFlash", "components": [{"type": "ScreenFlash", "image": "Canvas/PassFlash"}]},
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
            confetti,
        ]},
        {"name": "CameraRig", "children": [
            {"name": "Main Camera", "position": [0, 4.2, -6.5], "rotation": [20, 0, 0],
             "components": [{"type": "Camera", "fieldOfView": 60}, {"type": "AudioListener"}]},
            {"name": "Poses", "children": [
                {"name": "Idle", "position": [0, 4.2, -6.5], "rotation": [20, 0, 0]},
                {"name": "Run", "position": [0, 5.2, -5.5], "rotation": [31, 0, 0]},
                {"name": "Finish", "position": [0, 9, -11], "rotation": [35, 0, 0]},
                # In front of the gun and to its right, looking back at it: the new attachment
                # and the muzzle both face the camera in a portrait frame.
                {"name": "Attachment", "position": [2.0, 1.5, 2.2], "rotation": [17, -135, 0]},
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
