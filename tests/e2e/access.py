#!/usr/bin/env python3
"""What a screen reader and a keyboard user get, through the headless driver.

A whole name test done with Tab, Shift+Tab, Enter, Space and typing only: each screen's
accessible tree lists exactly its visible controls (role, label, value) in reading order; a
popup or the full-screen advert leaves only itself in the tree and holds the focus, which comes
back to the control beneath once it has gone; "Analysing" and the result (the percentage and
the comment the screen shows) are announced politely, alerts assertively; the focus ring is
drawn around the focused control, dark inside light. Then the picture screens' slots, named
by their captions and, once filled, as chosen, and the picture popup's buttons.

usage: access.py CUPIDORE OUT_DIR"""
import json
import os
import struct
import sys
import zlib

import headless

SCALE = 1080 / 720  # device pixels per canvas unit at 1080x1920
LONG_NAME = "Maximilianowiczowna-Kowals"  # 26 units: the longest a field takes

KEYBOARD = """
social unsupported
ads admob banner nofill
ads heyzap interstitial fill
settle
dump menu.jsonl
key tab
dump menu-focus.jsonl
screenshot menu-focus.png
key shift+tab
dump menu-last.jsonl
key tab
key enter
wait 1.1
dump name.jsonl
key tab
type {long}
key tab
type Juliet
key tab
dump name-typed.jsonl
screenshot name-test-focus.png
key enter
wait 1
dump analysing.jsonl
wait 3.3
dump advert.jsonl
key tab
dump advert-focus.jsonl
key enter
wait 3
dump result.jsonl
screenshot result.png
key tab
key tab
key tab
dump share-focus.jsonl
key enter
dump alert.jsonl
key tab
dump alert-focus.jsonl
screenshot alert-focus.png
key enter
dump after-alert.jsonl
key space
expect text Warning
key tab
key space
expect no-text Warning
""".format(long=LONG_NAME)

PICTURES = """
ads admob banner nofill
ads heyzap interstitial nofill
settle
tap palmBtn
wait 1.1
dump palm.jsonl
tap _leftPalmNode
dump picker.jsonl
gallery tests/data/pictures/orientation-1.jpg
tap galleryBtn
settle
wait 0.5
dump palm-chosen.jsonl
tap _rightPalmNode
gallery tests/data/pictures/no-exif.jpg
tap galleryBtn
settle
wait 0.5
dump refused.jsonl
"""


def run(cupidore, out, name, text):
    path = headless.write_script(os.path.join(out, name + ".script"), text)
    done = headless.run(cupidore, path, out, data=os.path.join(out, name + "-data"),
                        log=os.path.join(out, name + ".log"))
    return done.returncode, done.stderr


def load(out, dump):
    with open(os.path.join(out, dump), encoding="utf-8") as f:
        rows = [json.loads(line) for line in f if line.strip()]
    nodes = sorted((r for r in rows if "access" in r), key=lambda r: r["access"]["order"])
    said = next(r["announcements"] for r in rows if "announcements" in r)
    texts = {r["name"]: r.get("text") for r in rows if r["visible"] and r["alpha"] > 0}
    return nodes, said, texts


def tree(nodes):
    return [(n["access"]["role"], n["access"]["label"], n["access"]["value"]) for n in nodes]


def focused(nodes):
    return [n["access"]["label"] for n in nodes if n["access"]["focused"]]


def pixels(path):
    """The RGB rows of an 8-bit, non-interlaced RGB or RGBA PNG."""
    with open(path, "rb") as f:
        data = f.read()
    pos, idat, width = 8, b"", 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
            assert depth == 8 and colour in (2, 6), (depth, colour)
            bpp = 3 if colour == 2 else 4
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw, stride, rows, prev = zlib.decompress(idat), width * bpp, [], bytearray(width * bpp)
    for y in range(height):
        kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b, c = prev[i], prev[i - bpp] if i >= bpp else 0
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append([tuple(line[x * bpp:x * bpp + 3]) for x in range(width)])
        prev = line
    return rows


def ring_problems(out, png, node):
    """The ring: a dark band 4 to 8 units outside the control, a light one 8 to 12 outside."""
    rows = pixels(os.path.join(out, png))
    x, y, w, h = node["access"]["bounds"]
    left, top = max(x, 12), max(y, 12)
    right, bottom = min(x + w, 720 - 12), min(y + h, len(rows) / SCALE - 12)
    cx = (left + right) / 2
    problems = []
    for what, at, dark in (("top, dark", top - 6, True), ("top, light", top - 10, False),
                           ("bottom, dark", bottom + 6, True), ("bottom, light", bottom + 10, False)):
        r, g, b = rows[int(at * SCALE)][int(cx * SCALE)]
        if dark != (max(r, g, b) < 60) or (not dark and min(r, g, b) < 230):
            problems.append("%s: ring %s is #%02X%02X%02X" % (png, what, r, g, b))
    cy = (top + bottom) / 2
    for what, at in (("left", left - 6), ("right", right + 6)):
        r, g, b = rows[int(cy * SCALE)][int(at * SCALE)]
        if max(r, g, b) >= 60:
            problems.append("%s: ring %s, dark, is #%02X%02X%02X" % (png, what, r, g, b))
    return problems


def main():
    cupidore, out = sys.argv[1:3]
    os.makedirs(out, exist_ok=True)
    problems = []

    def expect(what, actual, wanted):
        if actual != wanted:
            problems.append("%s:\n  got    %r\n  wanted %r" % (what, actual, wanted))

    status, err = run(cupidore, out, "keyboard", KEYBOARD)
    if status != 0:
        print(err, file=sys.stderr)
        return 1
    B, T, H = "button", "textbox", "heading"
    menu = [(H, "Cupidore", ""), (B, "Name Match", ""), (B, "Palm Match", ""),
            (B, "Photo Match", ""), (B, "More Games", "")]
    nodes, said, _ = load(out, "menu.jsonl")
    expect("the menu's tree", tree(nodes), menu)
    expect("nothing focused before a key", focused(nodes), [])
    expect("nothing said on the menu", said, [])
    nodes, _, _ = load(out, "menu-focus.jsonl")
    expect("Tab: the first control", focused(nodes), ["Name Match"])
    problems += ring_problems(out, "menu-focus.png", next(n for n in nodes if n["access"]["focused"]))
    expect("Shift+Tab wraps to the last", focused(load(out, "menu-last.jsonl")[0]), ["More Games"])

    name = [(H, "Name Match", ""), (T, "Your name", ""), (T, "Their name", ""), (B, "Test", ""),
            (B, "Back", "")]
    expect("the name screen's tree", tree(load(out, "name.jsonl")[0]), name)
    nodes, _, _ = load(out, "name-typed.jsonl")
    expect("typed by Tab and typing; a long name whole", tree(nodes),
           [(H, "Name Match", ""), (T, "Your name", LONG_NAME), (T, "Their name", "Juliet"),
            (B, "Test", ""), (B, "Back", "")])
    expect("Tab after the fields: Test", focused(nodes), ["Test"])
    problems += ring_problems(out, "name-test-focus.png",
                              next(n for n in nodes if n["access"]["focused"]))

    expect("Analysing said", load(out, "analysing.jsonl")[1],
           [{"politeness": "polite", "text": "Analysing"}])
    nodes, _, _ = load(out, "advert.jsonl")
    expect("the advert alone in the tree", tree(nodes),
           [(B, "Close advert", ""), ("advert", "Advertisement", "")])
    expect("the advert holds the focus", focused(load(out, "advert-focus.jsonl")[0]),
           ["Close advert"])

    nodes, said, texts = load(out, "result.jsonl")
    result = "%s%%. %s" % (texts["_percTf"], texts["_commentTf"])
    expect("the result said", said[-1], {"politeness": "polite", "text": result})
    expect("the result as the screen shows it", result.startswith("%s%%. " % texts["_percTf"])
           and len(texts["_commentTf"]) > 0, True)
    expect("the result screen's tree", tree(nodes),
           [(H, "Name Match", ""), (T, "Your name", LONG_NAME), (B, "Share", ""),
            (T, "Their name", "Juliet"), (B, "Again", ""), (B, "Back", "")])
    expect("the focus back on Test once the advert has gone", focused(nodes), ["Again"])

    expect("Tab reaches Share", focused(load(out, "share-focus.jsonl")[0]), ["Share"])
    nodes, said, _ = load(out, "alert.jsonl")
    expect("the alert alone in the tree", tree(nodes), [(H, "Warning", ""), (B, "OK", "")])
    expect("the alert said, assertively", said[-1],
           {"politeness": "assertive", "text": "Warning. Facebook is not supported."})
    nodes, _, _ = load(out, "alert-focus.jsonl")
    expect("the alert holds the focus", focused(nodes), ["OK"])
    problems += ring_problems(out, "alert-focus.png",
                              next(n for n in nodes if n["access"]["focused"]))
    expect("the focus back on Share", focused(load(out, "after-alert.jsonl")[0]), ["Share"])

    status, err = run(cupidore, out, "pictures", PICTURES)
    if status != 0:
        print(err, file=sys.stderr)
        return 1
    slots = [(H, "Palm Match", ""), (B, "Your photo", ""), (B, "Their photo", ""), (B, "Test", ""),
             (B, "Back", "")]
    expect("the palm screen's tree", tree(load(out, "palm.jsonl")[0]), slots)
    expect("the picture popup alone in the tree", tree(load(out, "picker.jsonl")[0]),
           [(H, "Select", ""), (B, "Camera", ""), (B, "Gallery", "")])
    slots[1] = (B, "Your photo, chosen", "")
    expect("a filled slot", tree(load(out, "palm-chosen.jsonl")[0]), slots)
    expect("a refused picture said, assertively", load(out, "refused.jsonl")[1][-1],
           {"politeness": "assertive", "text": "Warning. Image is not supported."})

    for p in problems:
        print(p, file=sys.stderr)
    print("%d problems" % len(problems))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
