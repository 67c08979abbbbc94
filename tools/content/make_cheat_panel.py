#!/usr/bin/env python3
"""Writes data/templates/ui/cheat_panel.json: the hidden developer panel on a canvas of its own.

The canvas sorts above the game's screens, so its two invisible edge tap areas take the pointer
before the start screen does; the panel's backdrop covers everything while it is open. The
CheatManager sits on the canvas root, so every scene that places this template gets the panel.
"""
import json
import os

from overlay_nodes import rect, text

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
CODE = "LLRRLR"  # left, left, right, right, left, right: the two edges of the start screen


def node(name, components, children=(), active=True):
    n = {"name": name, "position": [0, 0, 0], "components": components}
    if children:
        n["children"] = list(children)
    if not active:
        n["active"] = False
    return n


def panel_button(name, y, caption, call, color):
    b = node(name, [rect([0.5, 0.5], [0.5, 0.5], [0.5, 0.5], [640, 130]),
                    {"type": "UiImage", "color": color, "cornerRadius": 32, "raycastTarget": True},
                    {"type": "UiButton", "onClick": [call]}],
             [node("Label", [rect([0, 0], [1, 1], [0.5, 0.5], [0, 0]),
                             text(caption, 56, outline=4)])])
    b["position"] = [0, y, 0]
    return b


def tap_area(name, side, call):
    # Halfway up an edge, where the start screen shows only the track: the corners hold the
    # settings and money. Coloured here so the layout reads in an editor; the manager makes it
    # transparent at start.
    return node(name, [rect(side, side, side, [180, 320]),
                       {"type": "UiImage", "color": "#ff00ff55", "raycastTarget": True},
                       {"type": "UiButton", "onClick": [call]}])


BUTTONS = [
    ("Close", "CLOSE", "CheatManager.CloseCheatPanel", "#5a6270ff"),
    ("Reset", "RESET GAME", "CheatManager.ResetGame", "#c0392bff"),
    ("Money", "+100K MONEY", "CheatManager.AddMoney", "#2fbf5aff"),
    ("Next", "NEXT LEVEL", "CheatManager.NextLevel", "#2f7fbfff"),
    ("Prev", "PREVIOUS LEVEL", "CheatManager.PrevLevel", "#2f7fbfff"),
    ("Speed", "Speed: OFF", "CheatManager.ShowSpeedButton", "#8e44adff"),
    ("Ads", "ADS: ON", "CheatManager.ShowAds", "#d68910ff"),
]

title = node("Title", [rect([0.5, 0.5], [0.5, 0.5], [0.5, 0.5], [900, 140]),
                       text("DEVELOPER", 84, "#ffe14dff", outline=4)])
title["position"] = [0, 620, 0]
panel_children = [title] + [panel_button(name, 420 - 165 * i, caption, call, color)
                            for i, (name, caption, call, color) in enumerate(BUTTONS)]

root = {
    "name": "CheatCanvas",
    "components": [
        {"type": "Canvas", "referenceResolution": [1080, 1920], "matchWidthOrHeight": 0.5,
         "sortingOrder": 10},
        {"type": "CheatManager", "PanelCode": CODE, "CheatPanel": "Panel", "Buttons": "Buttons",
         "SpeedONOFFButton": "Panel/Speed", "AdsONOFFButton": "Panel/Ads",
         "SpeedButton": "SpeedButton"},
    ],
    "children": [
        node("Buttons", [rect([0, 0], [1, 1], [0.5, 0.5], [0, 0])], [
            tap_area("Left", [0, 0.5], "CheatManager.AddLeft"),
            tap_area("Right", [1, 0.5], "CheatManager.AddRight"),
        ]),
        # Invisible, bottom-right: toggles the speed mode while the panel's switch shows it.
        node("SpeedButton", [rect([1, 0], [1, 0], [1, 0], [220, 220]),
                             {"type": "UiImage", "color": "#ffffff55", "raycastTarget": True},
                             {"type": "UiButton", "onClick": ["CheatManager.SetSpeedMode"]}],
             [node("Icon", [rect([0.5, 0.5], [0.5, 0.5], [0.5, 0.5], [120, 120]),
                            {"type": "UiImage", "color": "#ffffffaa", "raycastTarget": False}])],
             active=False),
        node("Panel", [rect([0, 0], [1, 1], [0.5, 0.5], [0, 0]),
                       {"type": "UiImage", "color": "#05080ee6", "raycastTarget": True}],
             panel_children, active=False),
    ],
}

with open(os.path.join(ROOT, "data/templates/ui/cheat_panel.json"), "w") as f:
    json.dump(root, f, indent=1)
    f.write("\n")
