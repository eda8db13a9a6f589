#!/usr/bin/env bash
# The random source: launches without --seed differ (the background's colours over a few
# changes), launches with the same --seed are the same, pixel for pixel, and the seed that a
# launch without --seed logs replays it.
set -eu
app="$1"; work="$2"
rm -rf "$work"; mkdir -p "$work"
cat > "$work/colours.script" <<'SCRIPT'
wait 0.1
screenshot c0.png
wait 3.4
screenshot c1.png
wait 2
screenshot c2.png
wait 2
screenshot c3.png
wait 2
screenshot c4.png
wait 2
screenshot c5.png
SCRIPT
# Prints one checksum over the run's screenshots.
run() {
  local name="$1"; shift
  "$app" --headless --size 72x128 --script "$work/colours.script" --out "$work/$name" \
    --config-url http://127.0.0.1:9/quentaConfig.json --analytics-url http://127.0.0.1:9/collect \
    --data "$work/$name-data" --log "$work/$name.log" "$@" 2>/dev/null
  cat "$work/$name"/c*.png | cksum
}
a=$(run free-a); b=$(run free-b)
if [ "$a" = "$b" ]; then
  echo "two launches without --seed showed the same colours"; exit 1
fi
c=$(run seeded-a --seed 11); d=$(run seeded-b --seed 11)
if [ "$c" != "$d" ]; then
  echo "two launches with --seed 11 differ"; exit 1
fi
seed=$(sed -n 's/^Random seed: //p' "$work/free-a.log")
e=$(run replay --seed "$seed")
if [ -z "$seed" ] || [ "$e" != "$a" ]; then
  echo "the logged seed \"$seed\" does not replay the launch"; exit 1
fi
echo "ok"
