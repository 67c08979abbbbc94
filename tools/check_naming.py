#!/usr/bin/env python3
"""Holds C++ identifiers to the naming rules of .clang-tidy (readability-identifier-naming).

  check_naming.py --all        every file of the compile database (src, app, tests, bench, fuzz)
  check_naming.py [--base REV] the C++ files changed against REV, committed or not (default: the
                               merge base with `main`, or ROWFIRE_NAMING_BASE); a changed header is
                               checked through a source file that includes it
Only problems on the lines written since REV are reported (every line with --all). It reads the debug preset's compile database
(--build DIR moves it); the build's precompiled headers are GCC's, so clang-tidy reads the headers
they were made from instead. Progress on stderr; exit 1 on any problem, 77 when there is no git
history to compare with.
"""
import argparse
import concurrent.futures
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
FOLDERS = ("src/", "app/", "tests/", "bench/", "fuzz/", "tools/")
CPP = (".cpp", ".h")
SKIP = 77
TIDY = shutil.which("clang-tidy-14") or "clang-tidy"
DIAGNOSTIC = re.compile(r"^(/[^:]+):(\d+):(\d+): (warning|error): (.*)$")


def git(*args):
    return subprocess.run(["git", "-C", ROOT, *args], capture_output=True, text=True, check=True)


def default_base():
    if os.environ.get("ROWFIRE_NAMING_BASE"):
        return os.environ["ROWFIRE_NAMING_BASE"]
    try:
        return git("merge-base", "HEAD", "main").stdout.strip()
    except subprocess.CalledProcessError:
        return "HEAD"


def changed_files(base):
    """Project C++ files (relative) changed against `base`, in the work tree as it is now."""
    names = git("diff", "--name-only", "--diff-filter=d", base, "--").stdout.split()
    names += git("ls-files", "--others", "--exclude-standard").stdout.split()
    return sorted({n for n in names if n.startswith(FOLDERS) and n.endswith(CPP)})


HUNK = re.compile(r"^@@ -\d+(?:,\d+)? \+(\d+)(?:,(\d+))? @@")


def changed_lines(base, files):
    """{file: set of line numbers} written since `base`; None for a new file (every line).

    Only these lines are held to the rules, so touching an old file does not make its old names
    the toucher's problem."""
    untracked = set(git("ls-files", "--others", "--exclude-standard").stdout.split())
    lines = {}
    for name in files:
        if name in untracked:
            lines[name] = None
            continue
        written = set()
        for row in git("diff", "-U0", base, "--", name).stdout.splitlines():
            match = HUNK.match(row)
            if match:
                start, count = int(match.group(1)), int(match.group(2) or 1)
                written.update(range(start, start + count))
        lines[name] = written
    return lines


def load_database(build):
    """The compile database with each GCC precompiled header swapped for a copy of its source."""
    with open(os.path.join(build, "compile_commands.json")) as f:
        entries = json.load(f)
    work = tempfile.mkdtemp(prefix="rowfire-naming-")

    def plain_header(match):
        copy = os.path.join(work, "%08x.hxx" % (hash(match.group(1)) & 0xffffffff))
        if not os.path.exists(copy):
            shutil.copy(match.group(1), copy)
        return "-include " + copy

    kept = []
    for entry in entries:
        rel = os.path.relpath(entry["file"], ROOT)
        if not rel.startswith(FOLDERS):
            continue  # the precompiled headers' own translation units
        entry["command"] = re.sub(r"-include (\S+cmake_pch\.hxx)", plain_header,
                                  entry["command"]).replace("-Winvalid-pch", "")
        kept.append(entry)
    with open(os.path.join(work, "compile_commands.json"), "w") as f:
        json.dump(kept, f)
    return work, sorted(os.path.relpath(e["file"], ROOT) for e in kept)


def includer_of(header, sources):
    """A source file that includes `header`: its own .cpp when there is one."""
    own = header[:-2] + ".cpp"
    if own in sources:
        return own
    include = re.compile(r'#include\s+"%s"' % re.escape(header.split("/", 1)[1]))
    for source in sources:
        with open(os.path.join(ROOT, source), errors="replace") as f:
            if include.search(f.read()):
                return source
    return None


def units_for(files, sources):
    """The translation units to run so that every file of `files` is seen."""
    units, unseen = set(), []
    for name in files:
        unit = name if name.endswith(".cpp") else includer_of(name, sources)
        if unit in sources:
            units.add(unit)
        else:
            unseen.append(name)
    return sorted(units), unseen


def run_unit(database, unit):
    done = subprocess.run([TIDY, "-p", database, "--quiet",
                           "--header-filter=" + re.escape(ROOT) + "/(src|app|tests|bench|fuzz|tools)/",
                           os.path.join(ROOT, unit)], capture_output=True, text=True)
    return done.stdout.splitlines()


def problems_in(lines, wanted):
    """{(file, line, col): text} of the diagnostics on files of `wanted` (None: every file)."""
    found = {}
    for line in lines:
        match = DIAGNOSTIC.match(line)
        if not match:
            continue
        rel = os.path.relpath(match.group(1), ROOT)
        if wanted is None or rel in wanted:
            found[(rel, int(match.group(2)), int(match.group(3)))] = match.group(5)
    return found


def run_all(database, units, wanted, jobs):
    found = {}
    with concurrent.futures.ThreadPoolExecutor(max_workers=jobs) as pool:
        futures = [pool.submit(run_unit, database, unit) for unit in units]
        for done, future in enumerate(concurrent.futures.as_completed(futures), 1):
            found.update(problems_in(future.result(), wanted))
            if done == len(units) or done % max(1, len(units) // 10) == 0:
                print("naming: %d/%d files" % (done, len(units)), file=sys.stderr, flush=True)
    return found


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--all", action="store_true", help="check every file of the tree")
    parser.add_argument("--base", help="compare with this revision (default: the merge base)")
    parser.add_argument("--build", default=os.path.join(ROOT, "build", "debug"))
    parser.add_argument("-j", "--jobs", type=int, default=min(os.cpu_count() or 2, 6))
    args = parser.parse_args()
    if not os.path.exists(os.path.join(args.build, "compile_commands.json")):
        sys.exit("no compile database in %s: build the debug preset first" % args.build)
    database, sources = load_database(args.build)
    try:
        if args.all:
            units, wanted, unseen = sources, None, []
        else:
            try:
                base = args.base or default_base()
                files = changed_files(base)
            except (subprocess.CalledProcessError, FileNotFoundError) as error:
                print("naming: no git history to compare with (%s)" % error, file=sys.stderr)
                return SKIP
            print("naming: %d C++ files changed against %s" % (len(files), base[:12]),
                  file=sys.stderr)
            wanted = set(files)
            units, unseen = units_for(files, sources)
            lines = changed_lines(base, files)
        found = run_all(database, units, wanted, args.jobs)
        if not args.all:
            found = {key: text for key, text in found.items()
                     if lines[key[0]] is None or key[1] in lines[key[0]]}
    finally:
        shutil.rmtree(database, ignore_errors=True)
    for name in unseen:
        print("naming: %s is in no translation unit of the build, not checked" % name,
              file=sys.stderr)
    for (rel, line, col), text in sorted(found.items()):
        print("%s:%d:%d: %s" % (rel, line, col, text))
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
