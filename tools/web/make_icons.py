#!/usr/bin/env python3
"""The web app's icons, drawn here so that no picture file is kept: three gun barrels in a row
over the road, on the theme colour, as PNG (written with zlib alone). write_all(folder, theme)
writes icon-192.png, icon-512.png and icon-maskable-512.png and returns their manifest entries."""
import struct
import zlib


def png(width, height, pixel):
    rows = b"".join(b"\x00" + b"".join(bytes(pixel(x, y)) for x in range(width))
                    for y in range(height))
    chunk = lambda kind, data: (struct.pack(">I", len(data)) + kind + data +
                                struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))
    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows, 9)) +
            chunk(b"IEND", b""))


def painter(size, theme, margin):
    back = tuple(int(theme[i:i + 2], 16) for i in (1, 3, 5))
    road, gun, fire = (58, 64, 82), (236, 240, 246), (255, 150, 40)

    def pixel(x, y):
        u, v = (x / size - margin) / (1 - 2 * margin), (y / size - margin) / (1 - 2 * margin)
        if not (0 <= u <= 1 and 0 <= v <= 1):
            return back
        half = 0.12 + 0.30 * v  # the road widens towards the viewer
        if abs(u - 0.5) > half:
            return back
        for centre in (0.34, 0.5, 0.66):
            if abs(u - centre) < 0.045 and 0.45 < v < 0.8:
                return gun
            if abs(u - centre) < 0.03 and 0.25 < v < 0.43:
                return fire
        return road
    return pixel


def write_all(folder, theme):
    entries = []
    # The maskable one keeps its picture inside the middle 80 %, which launchers may crop to.
    for size, margin, name, purpose in ((192, 0.0, "icon-192.png", "any"),
                                        (512, 0.0, "icon-512.png", "any"),
                                        (512, 0.1, "icon-maskable-512.png", "maskable")):
        (folder / name).write_bytes(png(size, size, painter(size, theme, margin)))
        entries.append({"src": name, "sizes": f"{size}x{size}", "type": "image/png",
                        "purpose": purpose})
    return entries
