#!/usr/bin/env bash
# Builds the libraries of the browser build (SDL2, Dear ImGui, Bullet, SQLite) with emscripten
# from Debian's source packages, once per version key, into a cache outside the checkout:
# ${ROWFIRE_WEB_CACHE:-~/.cache/rowfire-web}/<key>/. Prints the prefix on stdout (include/, lib/,
# emcache/, the writable emscripten cache). Nothing is fetched at build time: emscripten's own
# ports download from the internet, so they are never used.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
say() { echo "web-deps: $*" >&2; }

sources=(libsdl2 imgui bullet sqlite3)
version_of() { apt-cache showsrc "$1" 2>/dev/null | awk '/^Version:/ {print $2; exit}'; }

# apt-get source needs deb-src entries: the same archives as the binary ones.
ensure_deb_src() {
  [[ -n "$(version_of libsdl2)" ]] && return 0
  local list=/etc/apt/sources.list.d/debian.sources
  local out=/etc/apt/sources.list.d/rowfire-deb-src.sources
  [[ -f $list ]] || { say "no $list to derive deb-src entries from"; return 1; }
  local sudo_cmd=()
  [[ $(id -u) -ne 0 ]] && sudo_cmd=(sudo)
  say "adding deb-src entries ($out) and updating apt"
  sed 's/^Types: deb$/Types: deb-src/' "$list" | "${sudo_cmd[@]}" tee "$out" >/dev/null
  flock /tmp/rowfire-apt.lock "${sudo_cmd[@]}" apt-get update -qq
}

ensure_deb_src
emver=$(emcc --version | awk 'NR==1 {print $NF == "()" ? $(NF-1) : $NF}')
key_text="emcc $emver"
for s in "${sources[@]}"; do key_text+=" $s=$(version_of "$s")"; done
key_text+=" script=$(sha256sum "${BASH_SOURCE[0]}" | cut -c1-12)"
key=$(echo "$key_text" | sha256sum | cut -c1-16)
cache=${ROWFIRE_WEB_CACHE:-$HOME/.cache/rowfire-web}
prefix=$cache/$key
if [[ -f $prefix/done ]]; then
  echo "$prefix"
  exit 0
fi

mkdir -p "$cache"
exec 9>"$cache/lock"
say "waiting for the cache lock" && flock 9
if [[ -f $prefix/done ]]; then
  echo "$prefix"
  exit 0
fi
say "building the web libraries into $prefix ($key_text)"
rm -rf "$prefix"
mkdir -p "$prefix"/{src,build,include,lib}
echo "$key_text" >"$prefix/key.txt"
source "$root/tools/jobs.sh"
jobs=$rowfire_jobs

# The package's emscripten cache is read-only; a writable copy lets emcc add what it builds.
say "copying the emscripten cache"
cp -a "$(em-config CACHE)" "$prefix/emcache"
rm -f "$prefix/emcache/cache.lock"
export EM_CACHE=$prefix/emcache EM_FROZEN_CACHE=0

say "fetching the source packages: ${sources[*]}"
(cd "$prefix/src" && apt-get source -qq "${sources[@]}" >&2)
srcdir() { find "$prefix/src" -maxdepth 1 -mindepth 1 -type d -name "$1-*" | head -1; }

say "SDL2"
emcmake cmake -S "$(srcdir libsdl2)" -B "$prefix/build/sdl2" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_INSTALL_PREFIX="$prefix" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF >&2
cmake --build "$prefix/build/sdl2" -j "$jobs" >&2
cmake --install "$prefix/build/sdl2" >&2

say "Bullet"
emcmake cmake -S "$(srcdir bullet)" -B "$prefix/build/bullet" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_SHARED_LIBS=OFF -DBUILD_BULLET2_DEMOS=OFF \
  -DBUILD_CPU_DEMOS=OFF -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_UNIT_TESTS=OFF -DBUILD_EXTRAS=OFF \
  -DBUILD_PYBULLET=OFF -DBUILD_ENET=OFF -DBUILD_CLSOCKET=OFF -DINSTALL_LIBS=ON >&2
cmake --build "$prefix/build/bullet" -j "$jobs" \
  --target LinearMath BulletCollision BulletDynamics >&2
mkdir -p "$prefix/include/bullet"
(cd "$(srcdir bullet)/src" && find . -name '*.h' -exec cp --parents {} "$prefix/include/bullet/" \;)
find "$prefix/build/bullet" -name 'lib*.a' \( -name '*LinearMath*' -o -name '*BulletCollision*' \
  -o -name '*BulletDynamics*' \) -exec cp {} "$prefix/lib/" \;

say "Dear ImGui"
imgui=$(srcdir imgui)
mkdir -p "$prefix/include/imgui/backends" "$prefix/build/imgui"
cp "$imgui"/*.h "$prefix/include/imgui/"
cp "$imgui"/backends/imgui_impl_sdl.h "$imgui"/backends/imgui_impl_opengl3*.h \
  "$prefix/include/imgui/backends/"
objs=()
for f in imgui imgui_draw imgui_tables imgui_widgets backends/imgui_impl_sdl \
  backends/imgui_impl_opengl3; do
  o=$prefix/build/imgui/$(basename "$f").o
  em++ -O2 -std=c++17 -DIMGUI_IMPL_OPENGL_ES3 -I"$imgui" -I"$prefix/include/SDL2" \
    -c "$imgui/$f.cpp" -o "$o"
  objs+=("$o")
done
emar rcs "$prefix/lib/libimgui.a" "${objs[@]}"

say "SQLite (amalgamation)"
sqlite=$(srcdir sqlite3)
mkdir -p "$prefix/build/sqlite"
(cd "$prefix/build/sqlite" && "$sqlite/configure" --disable-tcl >/dev/null &&
  make -j "$jobs" sqlite3.c >/dev/null)
# One thread, no extensions loaded from files; the browser build has neither.
emcc -O2 -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION -c "$prefix/build/sqlite/sqlite3.c" \
  -o "$prefix/build/sqlite/sqlite3.o"
emar rcs "$prefix/lib/libsqlite3.a" "$prefix/build/sqlite/sqlite3.o"
cp "$prefix/build/sqlite/sqlite3.h" "$prefix/include/"

# Header-only libraries come from the host's Debian packages, by folder, so that emcc never sees
# the host's system headers.
for d in glm nlohmann fmt spdlog; do ln -sfn "/usr/include/$d" "$prefix/include/$d"; done
ln -sfn /usr/include/stb "$prefix/include/stb"

rm -rf "$prefix/build" "$prefix/src"
touch "$prefix/done"
say "done"
echo "$prefix"
