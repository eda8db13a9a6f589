#!/usr/bin/env bash
# Runs a test program on a virtual X screen of its own.
set -eu
command -v xvfb-run >/dev/null || { echo "xvfb-run is missing (scripts/packages.sh installs it)"; exit 77; }
exec xvfb-run -a -s "-screen 0 540x960x24 -nolisten tcp" "$@"
