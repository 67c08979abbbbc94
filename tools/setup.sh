#!/usr/bin/env bash
# Shared by ./play, ./test and ./bench: installs the missing Debian packages of tools/packages.txt,
# then configures and builds one CMake preset: every target, or only the TARGETs named (./play
# builds the game alone, so a first play does not wait for the tests and benchmarks).
# Usage: tools/setup.sh PRESET [TARGET...]
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
preset=${1:?preset}
shift
targets=()
(($#)) && targets=(--target "$@")

missing=()
while read -r pkg; do
  [[ -z "$pkg" || "$pkg" == \#* ]] && continue
  dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' || missing+=("$pkg")
done <"$root/tools/packages.txt"

if ((${#missing[@]})); then
  echo "Installing missing packages: ${missing[*]}" >&2
  sudo_cmd=()
  [[ $(id -u) -ne 0 ]] && sudo_cmd=(sudo)
  export DEBIAN_FRONTEND=noninteractive
  # One apt at a time when several checkouts build at once.
  lock=(); command -v flock >/dev/null && lock=(flock /tmp/rowfire-apt.lock)
  "${lock[@]}" "${sudo_cmd[@]}" apt-get update -qq
  "${lock[@]}" "${sudo_cmd[@]}" apt-get install -y -qq "${missing[@]}" >&2
fi

cd "$root"
jobs=$(nproc 2>/dev/null || echo 2)
cmake --preset "$preset" >/dev/null
# -l: on a machine shared by several builds, start no new compile while the load is above the
# core count.
cmake --build --preset "$preset" -j "$jobs" "${targets[@]}" -- -l "$jobs"
