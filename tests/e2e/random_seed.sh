#!/usr/bin/env bash
# The random source: launches without --seed differ (the background's colours over a few
# changes), launches with the same --seed draw the same colours, and the seed that a launch
# without --seed logs replays it. The colours are read from display-tree dumps on the virtual
# clock, which start-up's file reads do not shift.
set -eu
app="$1"; work="$2"
rm -rf "$work"; mkdir -p "$work"
{
  echo "wait 0.1"; echo "dump c0.jsonl"
  for i in 1 2 3 4 5 6; do echo "wait 2"; echo "dump c$i.jsonl"; done
} > "$work/colours.script"
# Prints the two background rectangles' colours at each dump.
run() {
  local name="$1"; shift
  "$app" --headless --size 72x128 --script "$work/colours.script" --out "$work/$name" \
    --config-url http://127.0.0.1:9/quentaConfig.json --analytics-url http://127.0.0.1:9/collect \
    --data "$work/$name-data" --log "$work/$name.log" "$@" 2>/dev/null
  python3 -c '
import json, sys
print(" ".join(o["color"] for f in sys.argv[1:] for o in map(json.loads, open(f))
               if o["name"] in ("_quad1", "_quad2")))' "$work/$name"/c?.jsonl
}
a=$(run free-a); b=$(run free-b)
if [ -z "$a" ]; then
  echo "no background colours in the dumps"; exit 1
fi
if [ "$a" = "$b" ]; then
  echo "two launches without --seed showed the same colours: $a"; exit 1
fi
c=$(run seeded-a --seed 11); d=$(run seeded-b --seed 11)
if [ "$c" != "$d" ]; then
  echo "two launches with --seed 11 differ: $c / $d"; exit 1
fi
seed=$(sed -n 's/^Random seed: //p' "$work/free-a.log")
e=$(run replay --seed "$seed")
if [ -z "$seed" ] || [ "$e" != "$a" ]; then
  echo "the logged seed \"$seed\" does not replay the launch: $a / $e"; exit 1
fi
echo "ok: $a"
