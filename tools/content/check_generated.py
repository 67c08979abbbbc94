#!/usr/bin/env python3
"""Reruns every content script into a copy of the tree and compares what it writes with data/.

The list of generated files is tools/content/generated.txt. The check fails, naming the file and
the script, when a generated file differs from what its script writes (edited by hand, or the
script changed without a rerun), when a script writes a file the list does not name or another
script's file, when a listed file is not written, and when a make_*.py is missing from the list.
Usage: check_generated.py [--root DIR]   (default: the tree this script lives in)
"""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
LIST_NAME = "generated.txt"


def read_list(path):
    """{data-relative file: script} from the list; a file line is indented under its script."""
    owners, script = {}, None
    with open(path) as f:
        for number, raw in enumerate(f, 1):
            line = raw.split("#", 1)[0].rstrip()
            if not line:
                continue
            if not line[0].isspace():
                script = line.rstrip(":")
            elif script is None:
                sys.exit("%s:%d: a file before any script" % (path, number))
            elif line.strip() in owners:
                sys.exit("%s:%d: %s is listed twice" % (path, number, line.strip()))
            else:
                owners[line.strip()] = script
    return owners


def snapshot(data):
    """(mtime, size) of every file under data/, by data-relative path."""
    state = {}
    for folder, _, files in os.walk(data):
        for name in files:
            path = os.path.join(folder, name)
            st = os.stat(path)
            state[os.path.relpath(path, data)] = (st.st_mtime_ns, st.st_size)
    return state


def copy_tree(root, work, owners):
    """The content scripts and data/ under `work`, without the generated files."""
    shutil.copytree(os.path.join(root, "tools", "content"), os.path.join(work, "tools", "content"),
                    ignore=shutil.ignore_patterns("__pycache__"))
    shutil.copytree(os.path.join(root, "data"), os.path.join(work, "data"))
    for rel in owners:
        path = os.path.join(work, "data", rel)
        if os.path.exists(path):
            os.remove(path)


def run_script(work, script):
    """Runs one script in the copy; returns the data files it wrote, or exits on its failure."""
    data = os.path.join(work, "data")
    before = snapshot(data)
    env = dict(os.environ, PYTHONDONTWRITEBYTECODE="1")
    done = subprocess.run([sys.executable, os.path.join(work, "tools", "content", script)],
                          cwd=work, env=env, capture_output=True, text=True)
    if done.returncode != 0:
        sys.exit("tools/content/%s failed (exit %d):\n%s%s" %
                 (script, done.returncode, done.stdout, done.stderr))
    after = snapshot(data)
    return sorted(rel for rel, state in after.items() if before.get(rel) != state)


def first_difference(a, b):
    """A short note on where two files part: the first differing line of a text file."""
    try:
        lines_a, lines_b = a.decode().splitlines(), b.decode().splitlines()
    except UnicodeDecodeError:
        return "binary files differ (%d bytes committed, %d written)" % (len(a), len(b))
    for number, (left, right) in enumerate(zip(lines_a, lines_b), 1):
        if left != right:
            return "line %d: committed %r, the script writes %r" % (number, left[:100], right[:100])
    return "committed %d lines, the script writes %d" % (len(lines_a), len(lines_b))


def compare(root, work, rel, script):
    """The problem with one written file, or None when data/ holds exactly what was written."""
    rerun = "edit tools/content/%s (not the file), run `python3 tools/content/%s` and commit " \
            "both" % (script, script)
    committed = os.path.join(root, "data", rel)
    if not os.path.exists(committed):
        return "data/%s is not committed, but tools/content/%s writes it: %s" % (rel, script, rerun)
    with open(committed, "rb") as f:
        a = f.read()
    with open(os.path.join(work, "data", rel), "rb") as f:
        b = f.read()
    if a == b:
        return None
    return "data/%s differs from what tools/content/%s writes (%s): it is generated, so %s" % (
        rel, script, first_difference(a, b), rerun)


def check_script(root, work, script, owners):
    problems = []
    written = run_script(work, script)
    for rel in written:
        owner = owners.get(rel)
        if owner is None:
            problems.append("tools/content/%s writes data/%s, which %s does not list" %
                            (script, rel, LIST_NAME))
        elif owner != script:
            problems.append("tools/content/%s writes data/%s, which %s lists under %s" %
                            (script, rel, LIST_NAME, owner))
        else:
            problems.append(compare(root, work, rel, script))
    for rel in sorted(r for r, s in owners.items() if s == script and r not in written):
        problems.append("%s lists data/%s under %s, but the script did not write it" %
                        (LIST_NAME, rel, script))
    return [p for p in problems if p]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", default=os.path.normpath(os.path.join(HERE, "..", "..")))
    root = parser.parse_args().root
    owners = read_list(os.path.join(root, "tools", "content", LIST_NAME))
    scripts = sorted(set(owners.values()))
    problems = ["tools/content/%s is not in %s (list the files it writes there)" % (s, LIST_NAME)
                for s in sorted(os.listdir(os.path.join(root, "tools", "content")))
                if s.startswith("make_") and s.endswith(".py") and s not in scripts]
    with tempfile.TemporaryDirectory(prefix="rowfire-content-") as work:
        copy_tree(root, work, owners)
        for script in scripts:
            print("running tools/content/%s" % script, file=sys.stderr)
            problems += check_script(root, work, script, owners)
    for problem in problems:
        print("FAIL: " + problem)
    if problems:
        return 1
    print("%d generated files of %d scripts match data/" % (len(owners), len(scripts)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
