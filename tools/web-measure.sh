#!/usr/bin/env bash
# Measures the browser build next to the desktop build, in one run on this machine:
#  - download: index.html, rowfire.<hash>.js, .wasm, .data of build/web/site (bytes of each file,
#    and of the brotli copy tools/web_serve.py sends);
#  - browser (headless Chromium, SwiftShader WebGL 2, through the browser test): page load to
#    first frame, frame work time and frame interval while a run plays;
#  - desktop (release build, xvfb-run with Mesa's software GL): process start to first frame,
#    and the frame time of a scripted run (fixed steps, no pacing).
# Prints a table; needs the release build (./play builds it) and the browser build (./web).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
web=$root/build/web
desktop=$root/build/release/app/rowfire
[[ -x $desktop ]] || { echo "web-measure: no $desktop (run tools/setup.sh release)" >&2; exit 2; }
site=$web/site
[[ -f $site/index.html ]] || { echo "web-measure: no browser build (run ./web --build-only)" >&2; exit 2; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

echo "== download"
total=0 total_br=0
for path in "$site"/index.html "$site"/rowfire.*.js "$site"/rowfire.*.wasm "$site"/rowfire.*.data; do
  size=$(stat -c %s "$path")
  br=$(stat -c %s "$path.br" 2>/dev/null || echo "$size")
  total=$((total + size)) total_br=$((total_br + br))
  printf '%-28s %10d bytes  brotli %10d\n' "$(basename "$path")" "$size" "$br"
done
printf '%-28s %10d bytes  brotli %10d\n' total "$total" "$total_br"

echo "== browser (headless Chromium, SwiftShader)"
ROWFIRE_WEB_MEASURE=$tmp/web.json "$root/tests/web/run" 2>"$tmp/web.log" ||
  { cat "$tmp/web.log" >&2; exit 1; }
cat "$tmp/web.json"

echo "== desktop (xvfb-run, Mesa llvmpipe)"
script=$tmp/run.json
cat >"$script" <<'EOF'
{"events": [{"frame": 5, "call": "EX_GameManager.StartGame"},
            {"frame": 20, "touch": [3, 0], "for": 40},
            {"frame": 80, "touch": [-3, 0], "for": 40}]}
EOF
run_frames() {
  XDG_DATA_HOME=$tmp/xdg xvfb-run -a -s '-screen 0 1280x1024x24' /usr/bin/time -f %e -o "$tmp/t" \
    "$desktop" --screenshot "$tmp/shot.png" --hidden --frames "$1" --script "$script" \
    >/dev/null 2>&1
  cat "$tmp/t"
}
first=$(run_frames 1)
many=$(run_frames 601)
python3 - "$first" "$many" <<'EOF'
import sys
first, many = float(sys.argv[1]), float(sys.argv[2])
print(f'process start to first frame {first * 1000:.0f} ms')
print(f'frame time {(many - first) / 600 * 1000:.2f} ms (600 frames, {many:.2f} s in all)')
EOF
