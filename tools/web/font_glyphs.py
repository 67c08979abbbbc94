#!/usr/bin/env python3
"""Writes the characters the game can show, one text file for the font subsetter: printable ASCII,
the spaces and signs the number and money formats use, and every character of the data folder's
JSON strings. Usage: font_glyphs.py DATA_DIR OUT.txt"""
import json
import pathlib
import sys

# Grouping spaces of the money format's locales, the ellipsis of cut labels, currency signs.
EXTRA = "\u00a0\u202f\u2026\u00d7\u20ac\u00a3\u00a5\u2013\u2014\u2019\u00b7"


def strings(value):
    if isinstance(value, str):
        yield value
    elif isinstance(value, dict):
        for k, v in value.items():
            yield k
            yield from strings(v)
    elif isinstance(value, list):
        for v in value:
            yield from strings(v)


def main():
    data, out = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2])
    chars = set(chr(c) for c in range(0x20, 0x7F)) | set(EXTRA)
    for path in sorted(data.rglob("*.json")):
        try:
            chars.update(*strings(json.loads(path.read_text(encoding="utf-8"))))
        except (ValueError, UnicodeDecodeError) as e:
            sys.exit(f"font_glyphs: {path}: not JSON text ({e})")
    chars = sorted(c for c in chars if c.isprintable() or c in EXTRA)
    out.write_text("".join(chars), encoding="utf-8")


if __name__ == "__main__":
    main()
