#!/usr/bin/env bash
# Runs the script at surfaces of other shapes and at the canvas's own shape at the same scale
# (FITTED:EXACT), then checks each fitted screenshot against its exact one.
set -eu
app="$1"; check="$2"; script="$3"; work="$4"
rm -rf "$work"; mkdir -p "$work"
run() {
  "$app" --headless --size "$1" --seed 7 --script "$script" --out "$work/$1" --data "$work/data-$1" \
    --config-url http://127.0.0.1:9/quentaConfig.json --analytics-url http://127.0.0.1:9/collect \
    --log "$work/$1.log" >/dev/null 2>&1 || { echo "at $1 the script fails:"; tail -5 "$work/$1.log"; exit 1; }
}
pairs=()
for pair in 1600x600:450x600 1920x1080:810x1080 762x816:612x816 1080x1080:810x1080; do
  fitted=${pair%%:*} exact=${pair##*:}
  run "$fitted"
  [ -d "$work/$exact" ] || run "$exact"
  for shot in menu name back; do pairs+=("$work/$fitted/$shot.png" "$work/$exact/$shot.png"); done
done
"$check" "${pairs[@]}"
