#!/usr/bin/env bash
# Share on the desktop when the system's opener fails (as when the browser refuses to start):
# a real window on a virtual X screen, with an opener on PATH that fails as xdg-open does.
set -eu
app="$1"; script="$2"; work="$3"
command -v xvfb-run >/dev/null || { echo "xvfb-run is missing (scripts/packages.sh installs it)"; exit 77; }
rm -rf "$work"; mkdir -p "$work/bin"
printf '#!/bin/sh\necho "no browser here" >&2\nexit 3\n' > "$work/bin/xdg-open"
chmod +x "$work/bin/xdg-open"
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
PATH="$work/bin:$PATH" xvfb-run -a -s "-screen 0 540x960x24 -nolisten tcp" "$app" --seed 7 \
  --script "$script" --out "$work" --data "$work/data" --log "$work/app.log" \
  --config-url http://127.0.0.1:9/quentaConfig.json --analytics-url http://127.0.0.1:9/collect
