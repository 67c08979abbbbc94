#!/usr/bin/env python3
"""Holds the source folders to their one-way order.

Every quoted #include is resolved to the file it names (the includer's own folder first, then the
include roots src/, the repository root and tests/) and both ends are mapped to a folder of
FOLDER_ORDER. A folder may include its own files and those of any earlier folder; an include of a
later folder is a back include. Prints one line per folder pair that has any include between them
(back / forward counts, the back includes' file:line) and exits 1 on any back include, which also
makes every two-way pair fail.

Usage: tools/check_deps.py [REPO_ROOT]
"""

import os
import re
import sys

# The folders, lowest first: the host below all, then the game folders in design.md's order
# (Layers and folders), then the composition root, the tools beside the game and the programs on
# top (the tests, benchmarks and fuzz targets above the executable they drive). A folder of a later line may include one of an earlier line; the folders of one line may
# not include each other. This list is the one place the order is written.
FOLDER_ORDER = [
    ["src/platform"],
    ["src/framework"],
    ["src/player"],
    ["src/weapons"],
    ["src/track"],
    ["src/level_end"],
    ["src/economy"],
    ["src/feedback"],
    ["src/analytics"],
    ["src/game"],
    ["src/scenario", "src/autoplay", "app/validate"],
    ["app"],
    ["tests", "bench", "fuzz"],
]

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".cc", ".inl")


def rank_of(folder):
    for rank, line in enumerate(FOLDER_ORDER):
        if folder in line:
            return rank
    return None


def folder_of(rel_path):
    """The longest folder of FOLDER_ORDER holding rel_path, or None."""
    best = None
    for line in FOLDER_ORDER:
        for folder in line:
            if rel_path.startswith(folder + "/") and (best is None or len(folder) > len(best)):
                best = folder
    return best


def resolve(root, includer, target):
    """The repository-relative path an include names, or None when it is not in the tree."""
    roots = [os.path.dirname(includer), "src", ".", "tests"]
    for base in roots:
        candidate = os.path.normpath(os.path.join(base, target))
        if os.path.isfile(os.path.join(root, candidate)):
            return candidate
    return None


def source_files(root):
    for top in {folder.split("/")[0] for line in FOLDER_ORDER for folder in line}:
        for dirpath, _, names in os.walk(os.path.join(root, top)):
            for name in sorted(names):
                if name.endswith(SOURCE_SUFFIXES):
                    yield os.path.relpath(os.path.join(dirpath, name), root)


def collect(root):
    """{(lower, higher): {"back": [file:line...], "forward": count}} over every include."""
    pairs = {}
    for path in sorted(source_files(root)):
        source = folder_of(path)
        if source is None:
            continue
        with open(os.path.join(root, path), encoding="utf-8", errors="replace") as text:
            for number, line in enumerate(text, 1):
                match = INCLUDE.match(line)
                if not match:
                    continue
                included = resolve(root, path, match.group(1))
                target = folder_of(included) if included else None
                if target is None or target == source:
                    continue
                lower, higher = sorted((source, target), key=lambda f: (rank_of(f), f))
                entry = pairs.setdefault((lower, higher), {"back": [], "forward": 0})
                if rank_of(source) <= rank_of(target):
                    entry["back"].append(f"{path}:{number}")
                else:
                    entry["forward"] += 1
    return pairs


def short(folder):
    return folder[len("src/"):] if folder.startswith("src/") else folder


def main():
    root = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), ".."))
    pairs = collect(root)
    rows = sorted(pairs.items(), key=lambda item: (-len(item[1]["back"]), item[0]))
    back_total = sum(len(entry["back"]) for entry in pairs.values())
    two_way = sum(1 for entry in pairs.values() if entry["back"] and entry["forward"])
    print(f"{'pair':34} {'back / forward':>14}  causing files")
    for (lower, higher), entry in rows:
        if not entry["back"]:
            continue
        name = f"{short(lower)}-{short(higher)}"
        counts = f"{len(entry['back'])} / {entry['forward']}"
        print(f"{name:34} {counts:>14}  {', '.join(entry['back'])}")
    print(f"{back_total} back includes, {two_way} two-way folder pairs, "
          f"{sum(1 for e in pairs.values() if not e['back'])} pairs one way")
    if back_total:
        sys.stdout.flush()
        print("an earlier folder includes a later one (order: tools/check_deps.py FOLDER_ORDER)",
              file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
