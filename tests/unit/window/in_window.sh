#!/usr/bin/env bash
# Runs a test program on a virtual X screen of its own.
set -eu
command -v xvfb-run >/dev/null || { echo "xvfb-run is missing (scripts/packages.sh installs it)"; exit 77; }
# Under the sanitizers: the system's GL driver and D-Bus library leak a little at exit in a
# real window; leaks of our own are found by the headless tests.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
exec xvfb-run -a -s "-screen 0 540x960x24 -nolisten tcp" "$@"
