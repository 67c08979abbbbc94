#!/usr/bin/env bash
# Installs what the browser build needs, builds its libraries once (tools/web-deps.sh, cached
# outside the checkout) and builds the game into build/web/: index.html, rowfire.js,
# rowfire.wasm, rowfire.data (the data folder and the font). Used by ./web and ./test.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$root/tools/install-packages.sh" "$root/tools/packages-web.txt"
# Node comes from wherever the machine has it; Debian's when there is none.
command -v npm >/dev/null || "$root/tools/install-packages.sh" <(printf 'nodejs\nnpm\n')

prefix=$("$root/tools/web-deps.sh")
export EM_CACHE=$prefix/emcache EM_FROZEN_CACHE=0
# emcc's JavaScript tools need Debian's node modules (acorn), which a Node.js from elsewhere
# does not look for.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
out=$root/build/web
# A new library prefix (another version key) or build type needs a fresh configure. Built for
# size: the phone downloads every byte.
stamp="$prefix MinSizeRel"
if [[ ! -f $out/build.ninja || "$(cat "$out/deps-prefix" 2>/dev/null)" != "$stamp" ]]; then
  echo "web: configuring $out" >&2
  emcmake cmake -S "$root" -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=MinSizeRel -DROWFIRE_TESTS=OFF \
    -DROWFIRE_BENCH=OFF -DROWFIRE_WEB_DEPS="$prefix" >/dev/null
  echo "$stamp" >"$out/deps-prefix"
fi
source "$root/tools/jobs.sh"
cmake --build "$out" -j "$rowfire_jobs"
