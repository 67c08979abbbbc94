#!/usr/bin/env python3
"""Packs the browser build for the server, from BUILD_DIR (rowfire.js, .wasm, .data) into
BUILD_DIR/site/: the .wasm through wasm-opt -Oz when binaryen is there; each file under a name
with its content hash (rowfire.<hash>.wasm, cached for a year); index.html, the web app manifest,
its icons and the service worker that precaches them under the build's version; a brotli (.br)
and a gzip (.gz) copy of each compressible file beside it. Usage: package.py BUILD_DIR"""
import gzip
import hashlib
import json
import pathlib
import shutil
import subprocess
import sys

HERE = pathlib.Path(__file__).resolve().parent
sys.path.insert(0, str(HERE))
import make_icons  # noqa: E402

THEME = "#10131a"


def say(text):
    print(f"web package: {text}", file=sys.stderr, flush=True)


def optimize_wasm(build, out):
    wasm_opt = shutil.which("wasm-opt")
    if not wasm_opt:
        say("no wasm-opt (Debian's binaryen); the .wasm is packed as linked")
        shutil.copyfile(build / "rowfire.wasm", out)
        return
    subprocess.run([wasm_opt, "-Oz", "--enable-sign-ext", "--enable-mutable-globals",
                    str(build / "rowfire.wasm"), "-o", str(out)], check=True)


def hashed(site, path, stem, suffix):
    digest = hashlib.sha256(path.read_bytes()).hexdigest()[:12]
    name = f"{stem}.{digest}{suffix}"
    shutil.copyfile(path, site / name)
    return name


def compress(path):
    data = path.read_bytes()
    (path.parent / (path.name + ".gz")).write_bytes(gzip.compress(data, 9, mtime=0))
    brotli = shutil.which("brotli")
    if brotli:
        subprocess.run([brotli, "-f", "-q", "11", "-o", str(path) + ".br", str(path)], check=True)


def main():
    build = pathlib.Path(sys.argv[1]).resolve()
    site = build / "site"
    work = build / "site-work"
    shutil.rmtree(site, ignore_errors=True)
    site.mkdir(parents=True)
    work.mkdir(exist_ok=True)
    optimize_wasm(build, work / "rowfire.wasm")
    names = {
        "rowfire.js": hashed(site, build / "rowfire.js", "rowfire", ".js"),
        "rowfire.wasm": hashed(site, work / "rowfire.wasm", "rowfire", ".wasm"),
        "rowfire.data": hashed(site, build / "rowfire.data", "rowfire", ".data"),
    }
    icons = make_icons.write_all(site, THEME)
    icon_files = [i["src"] for i in icons]
    version = hashlib.sha256(" ".join(sorted(names.values()) + icon_files).encode()).hexdigest()[:12]
    manifest = {
        "name": "Rowfire", "short_name": "Rowfire", "start_url": "./index.html", "scope": "./",
        "display": "standalone", "orientation": "portrait", "background_color": THEME,
        "theme_color": THEME, "id": "./",
        "icons": icons,
    }
    (site / "manifest.webmanifest").write_text(json.dumps(manifest, indent=1) + "\n")
    page = (HERE / "index.html").read_text()
    for key, value in {"@ROWFIRE_FILES@": json.dumps(names), "@ROWFIRE_VERSION@": version,
                       "@ROWFIRE_THEME@": THEME}.items():
        page = page.replace(key, value)
    (site / "index.html").write_text(page)
    precache = ["./", "index.html", "manifest.webmanifest", *names.values(), *icon_files]
    worker = (HERE / "sw.js").read_text()
    worker = worker.replace("@ROWFIRE_VERSION@", version).replace(
        "@ROWFIRE_PRECACHE@", json.dumps(precache))
    (site / "sw.js").write_text(worker)
    for path in site.iterdir():
        if path.suffix in (".js", ".wasm", ".data", ".html", ".webmanifest"):
            compress(path)
    sizes = {p.name: p.stat().st_size for p in site.iterdir()}
    say(f"version {version}: " + ", ".join(
        f"{n} {sizes[n]} B (br {sizes.get(n + '.br', 0)})" for n in names.values()))


if __name__ == "__main__":
    main()
