#!/usr/bin/env python3
"""Serves the packed browser build (default build/web/site) on 127.0.0.1 only, on a free port
unless --port is given, over HTTP/1.1. A file with a pre-compressed copy beside it (x.br, x.gz)
is sent as that copy with its Content-Encoding when the browser takes it. Files whose names carry
their content hash are cached for a year; the rest (the page, its manifest, the service worker)
are checked each time against a strong ETag. Prints the URL as the first line on stdout, then
serves until stopped."""
import argparse
import hashlib
import http.server
import os
import re
import sys
import urllib.parse

TYPES = {
    ".html": "text/html; charset=utf-8", ".js": "text/javascript", ".wasm": "application/wasm",
    ".data": "application/octet-stream", ".webmanifest": "application/manifest+json",
    ".png": "image/png", ".json": "application/json",
}
HASHED = re.compile(r"\.[0-9a-f]{12}\.[a-z]+$")
ENCODINGS = (("br", ".br"), ("gzip", ".gz"))


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    folder = "."
    etags = {}  # path -> (mtime, size, tag)

    def etag(self, path):
        st = os.stat(path)
        known = self.etags.get(path)
        if known and known[:2] == (st.st_mtime_ns, st.st_size):
            return known[2]
        with open(path, "rb") as f:
            tag = '"' + hashlib.sha256(f.read()).hexdigest()[:20] + '"'
        self.etags[path] = (st.st_mtime_ns, st.st_size, tag)
        return tag

    def pick(self, path):
        accepted = {e.split(";")[0].strip() for e in self.headers.get("Accept-Encoding", "").split(",")}
        for encoding, suffix in ENCODINGS:
            if encoding in accepted and os.path.isfile(path + suffix):
                return path + suffix, encoding
        return path, None

    def do_HEAD(self):
        self.answer(send_body=False)

    def do_GET(self):
        self.answer(send_body=True)

    def answer(self, send_body):
        name = urllib.parse.unquote(urllib.parse.urlsplit(self.path).path).lstrip("/") or "index.html"
        path = os.path.normpath(os.path.join(self.folder, name))
        if not path.startswith(os.path.abspath(self.folder) + os.sep) or not os.path.isfile(path):
            return self.fail(404, "not found")
        served, encoding = self.pick(path)
        tag = self.etag(served)
        immutable = HASHED.search(name) is not None
        self.send_response(304 if self.headers.get("If-None-Match") == tag else 200)
        self.send_header("Content-Type", TYPES.get(os.path.splitext(name)[1], "application/octet-stream"))
        self.send_header("Cache-Control", "public, max-age=31536000, immutable" if immutable else "no-cache")
        self.send_header("ETag", tag)
        self.send_header("Vary", "Accept-Encoding")
        if encoding:
            self.send_header("Content-Encoding", encoding)
        if self.headers.get("If-None-Match") == tag:
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        size = os.path.getsize(served)
        self.send_header("Content-Length", str(size))
        self.end_headers()
        if send_body:
            with open(served, "rb") as f:
                while chunk := f.read(1 << 16):
                    self.wfile.write(chunk)

    def fail(self, code, text):
        body = text.encode()
        self.send_response(code)
        self.send_header("Content-Type", "text/plain")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def log_message(self, format, *args):
        if os.environ.get("ROWFIRE_SERVE_LOG"):
            super().log_message(format, *args)


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "build", "web", "site")
    parser.add_argument("folder", nargs="?", default=root)
    parser.add_argument("--port", type=int, default=0, help="0: a free port")
    args = parser.parse_args()
    if not os.path.isfile(os.path.join(args.folder, "index.html")):
        sys.exit(f"web_serve: no index.html in {args.folder}; build it with ./web --build-only")
    Handler.folder = os.path.abspath(args.folder)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", args.port), Handler)
    server.daemon_threads = True
    print(f"http://127.0.0.1:{server.server_address[1]}/index.html", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
