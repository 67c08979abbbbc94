#!/usr/bin/env python3
"""Writes data/textures/gun_levels.png, the level texture of the guns.

A gun shows level L through the material offset (0, (L mod 36) x -0.0277) with a texture scale of
(1, 0.02), so each level samples a thin band of the picture. Texture coordinates start at the
bottom row of the picture and wrap, which puts level row 0 in the bottom band and level rows
1 .. 35 in the bands from the top down. Only the horizontal pattern of a band shows on a gun face:
every band is one colour look, varied across its width.

Looks: rows 0-11 metallic colours, 12-23 two-tone stripes, 24-35 finer premium patterns ending
in gold; the hue steps by the golden angle so neighbouring levels never look alike. Hue alone is
lost to a red-green colour-blind player (a red Lv.1 and a green Lv.2 turn the same tan), so the
first twelve levels, the ones a run meets, also step in brightness (light, dark, mid) and carry
0, 1 or 2 dark grooves: two neighbouring levels always differ in both.

Run from anywhere: python3 tools/content/make_level_texture.py
"""
import colorsys
import math
import os
import struct
import zlib

ROWS = 36
BAND = 16  # pixels per band
WIDTH = 128
OUT = os.path.join(os.path.dirname(__file__), "..", "..", "data", "textures", "gun_levels.png")


def hue_of(row):
    return (row * 137.508) % 360.0 / 360.0


def rgb(h, s, v):
    r, g, b = colorsys.hsv_to_rgb(h, s, v)
    return [r, g, b]


def mix(a, b, t):
    return [x + (y - x) * t for x, y in zip(a, b)]


def sheen(u):
    """A soft highlight a third of the way across, as on brushed metal."""
    return 0.82 + 0.18 * math.exp(-((u - 0.33) ** 2) / 0.02)


# Rows 0-11 by row mod 3: the brightness a deuteranope sees (relative luminance after the Machado
# 2009 deuteranopia matrix) and the groove count, so that neighbours differ in both.
SEEN_LUMINANCE = (0.45, 0.06, 0.20)
GROOVES = (0, 1, 2)
DEUTERANOPIA = ((0.367322, 0.860646, -0.227968), (0.280085, 0.672501, 0.047413),
                (-0.011820, 0.042940, 0.968881))


def linear(c):
    return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4


def seen_luminance(colour):
    lin = [linear(max(0.0, min(1.0, c))) for c in colour]
    r, g, b = [sum(m * c for m, c in zip(row, lin)) for row in DEUTERANOPIA]
    return 0.2126 * r + 0.7152 * g + 0.0722 * b


def value_for(h, target):
    """The HSV value that gives hue `h` the luminance `target` as a deuteranope sees it."""
    low, high = 0.05, 1.0
    for _ in range(30):
        mid = (low + high) / 2
        if seen_luminance(rgb(h, 0.6, mid)) < target:
            low = mid
        else:
            high = mid
    return (low + high) / 2


def grooved(u, count):
    """`count` dark grooves spread evenly across the band."""
    return count > 0 and abs((u * count) % 1.0 - 0.5) < 0.09


def look(row, u):
    h = hue_of(row)
    if row < 12:
        base = rgb(h, 0.6, value_for(h, SEEN_LUMINANCE[row % 3]))
        if grooved(u, GROOVES[row % 3]):
            base = [c * 0.35 for c in base]
        return [c * sheen(u) for c in base]
    if row < 24:
        base = rgb(h, 0.7, 0.8)
        second = rgb((h + 0.5) % 1.0, 0.35, 0.95)
        stripe = (u * 3.0) % 1.0 < 0.22
        return [c * sheen(u) for c in (second if stripe else base)]
    if row == ROWS - 1:
        gold = [1.0, 0.78, 0.25]
        return [min(1.0, c * (0.75 + 0.35 * sheen(u))) for c in gold]
    base = rgb(h, 0.85, 0.7)
    accent = mix(rgb(h, 0.2, 1.0), [1.0, 0.85, 0.4], 0.5)
    fine = (u * 8.0) % 1.0 < 0.18
    return [c * sheen(u) for c in (accent if fine else base)]


def band_row(band):
    """Level row shown by picture band `band` (counted from the top)."""
    return (band + 1) % ROWS


def pixels():
    rows = []
    for band in range(ROWS):
        level_row = band_row(band)
        line = bytearray()
        for x in range(WIDTH):
            u = (x + 0.5) / WIDTH
            r, g, b = look(level_row, u)
            line += bytes([int(max(0.0, min(1.0, c)) * 255 + 0.5) for c in (r, g, b)]) + b"\xff"
        rows.extend([bytes(line)] * BAND)
    return rows


def write_png(path, width, rows):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    raw = b"".join(b"\x00" + r for r in rows)
    header = struct.pack(">IIBBBBB", width, len(rows), 8, 6, 0, 0, 0)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", header))
        f.write(chunk(b"IDAT", zlib.compress(raw, 9)))
        f.write(chunk(b"IEND", b""))


if __name__ == "__main__":
    write_png(os.path.normpath(OUT), WIDTH, pixels())
    print("wrote", os.path.normpath(OUT))
