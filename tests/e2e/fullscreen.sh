#!/usr/bin/env bash
# --fullscreen in a real window on a virtual X screen without a window manager: the app
# covers the whole 1080 x 1920 screen, not the 540 x 960 window it would open otherwise.
set -eu
app="$1"; work="$2"
command -v xvfb-run >/dev/null || { echo "xvfb-run is missing (scripts/packages.sh installs it)"; exit 77; }
rm -rf "$work"; mkdir -p "$work"
# Under the sanitizers: the system's GL driver and D-Bus library leak a little at exit in a
# real window; leaks of our own are found by the headless tests.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
printf 'settle\nwait 3\nscreenshot screen.png\n' > "$work/fullscreen.script"
xvfb-run -a -s "-screen 0 1080x1920x24 -nolisten tcp" "$app" --fullscreen --seed 7 \
  --script "$work/fullscreen.script" --out "$work" --data "$work/data" --log "$work/app.log" \
  --config-url http://127.0.0.1:9/quentaConfig.json --analytics-url http://127.0.0.1:9/collect 2>/dev/null
# The screen's four quarters each show the app: hardly a black pixel in any of them.
python3 - "$work/screen.png" <<'PY'
import struct, sys, zlib
data = open(sys.argv[1], "rb").read()
pos, idat, w, h = 8, b"", 0, 0
while pos < len(data):
    n, kind = struct.unpack(">I4s", data[pos:pos + 8])
    body = data[pos + 8:pos + 8 + n]
    if kind == b"IHDR":
        w, h, depth, colour = struct.unpack(">IIBB", body[:10])
        assert depth == 8 and colour in (2, 6), (depth, colour)
        bpp = 3 if colour == 2 else 4
    elif kind == b"IDAT":
        idat += body
    pos += 12 + n
raw, stride = zlib.decompress(idat), w * bpp
rows, prev = [], bytearray(stride)
for y in range(h):
    f, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
    for i in range(stride):
        a = line[i - bpp] if i >= bpp else 0
        b, c = prev[i], prev[i - bpp] if i >= bpp else 0
        if f == 1: line[i] = (line[i] + a) & 255
        elif f == 2: line[i] = (line[i] + b) & 255
        elif f == 3: line[i] = (line[i] + (a + b) // 2) & 255
        elif f == 4:
            p = a + b - c
            pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
            line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
    rows.append(line)
    prev = line
if (w, h) != (1080, 1920):
    sys.exit(f"the screen is {w} x {h}")
for qx, qy in ((0, 0), (1, 0), (0, 1), (1, 1)):
    black = total = 0
    for y in range(qy * h // 2, (qy + 1) * h // 2, 8):
        for x in range(qx * w // 2, (qx + 1) * w // 2, 8):
            px = rows[y][x * bpp:x * bpp + 3]
            total += 1
            black += max(px) < 16
    if black > total // 10:
        sys.exit(f"quarter ({qx}, {qy}) is {100 * black // total} % black: the app draws in a corner")
print("ok")
PY
