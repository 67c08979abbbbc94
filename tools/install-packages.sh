#!/usr/bin/env bash
# Installs the Debian packages of the given lists (one name a line, # comments) that are missing.
# Shared by ./play, ./test, ./web and bench/run through tools/setup.sh and tools/web-build.sh.
set -euo pipefail
missing=()
for list in "$@"; do
  while read -r pkg; do
    [[ -z "$pkg" || "$pkg" == \#* ]] && continue
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' || missing+=("$pkg")
  done <"$list"
done
((${#missing[@]})) || exit 0
echo "Installing missing packages: ${missing[*]}" >&2
sudo_cmd=()
[[ $(id -u) -ne 0 ]] && sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive
# One apt at a time when several checkouts build at once.
lock=(); command -v flock >/dev/null && lock=(flock /tmp/rowfire-apt.lock)
"${lock[@]}" "${sudo_cmd[@]}" apt-get update -qq
"${lock[@]}" "${sudo_cmd[@]}" apt-get install -y -qq "${missing[@]}" >&2
