"""Overlay components shared by the content generators: layout rectangles and text labels."""


def rect(anchor_min, anchor_max, pivot, size):
    return {"type": "UiRect", "anchorMin": anchor_min, "anchorMax": anchor_max, "pivot": pivot,
            "sizeDelta": size}


def text(value, size, color="#ffffffff", outline=5):
    return {"type": "UiText", "text": value, "fontSize": size, "color": color,
            "outlineWidth": outline, "alignment": "center"}
