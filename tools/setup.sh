#!/usr/bin/env bash
# Shared by ./play, ./test and ./bench: installs the missing Debian packages of tools/packages.txt,
# then configures and builds one CMake preset: every target, or only the TARGETs named (./play
# builds the game alone, so a first play does not wait for the tests and benchmarks).
# ROWFIRE_JOBS sets the job count (tools/jobs.sh).
# Usage: tools/setup.sh PRESET [TARGET...]
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
preset=${1:?preset}
shift
targets=()
(($#)) && targets=(--target "$@")

"$root/tools/install-packages.sh" "$root/tools/packages.txt"

cd "$root"
source "$root/tools/jobs.sh"
cmake --preset "$preset" >/dev/null
# -l: on a machine shared by several builds, start no new compile while the load is above the
# machine's core count.
cmake --build --preset "$preset" -j "$rowfire_jobs" "${targets[@]}" -- -l "$rowfire_load"
