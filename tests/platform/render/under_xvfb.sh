#!/bin/sh
# Runs a command under a virtual X server with software GL; exit 77 (skipped) without xvfb-run.
command -v xvfb-run >/dev/null 2>&1 || { echo "xvfb-run is not installed: skipped"; exit 77; }
exec xvfb-run -a -s '-screen 0 1280x1024x24' "$@"
