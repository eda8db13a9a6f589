#!/usr/bin/env python3
"""Every screen at one screen shape, through the headless driver: the menu, the three tests empty,
typed or filled, analysing and with their result, the source choice, the alert, the advert and
the rate prompt. Screens with the swinging heart are dumped eight times over its two-second
swing. Each dump is checked:
- no two visible controls' boxes overlap, and no text overlaps a control it is not the label of;
- the drawn heart touches no control, and every control and text stays on the canvas;
- no text leaves its box;
- every control's hit area, once split with a neighbour's at the middle of the gap between
  them, is at least 48 dp square (48 * 720 / 412 canvas units), on the canvas;
- the heart at rest is at least 60 % of its size on a 1080 x 1920 phone (PHONE below).
Then, on the name test's result, touches where only the hit areas reach: 10 dp below and
10 dp beside the drawn share picture still share, and a touch in the gap between Test and Back
goes to the nearer of the two.
Screenshots of the result screens go to the out folder, for contact sheets.

usage: layout_check.py CUPIDORE OUT_DIR WIDTHxHEIGHT"""
import json
import os
import shutil
import sys

import headless

FINGER = 48 * 720 / 412
# Heights of the heart at rest on a 1080 x 1920 phone: the tests' container, the menu's heart.
PHONE = {"test": 500.0, "menu": 439.2}
TOLERANCE = 0.5
SAMPLES = 8
PICTURES = "tests/data/pictures"


def samples(name, n=SAMPLES):
    lines = []
    for i in range(n):
        lines += [f"dump {name}-{i}.jsonl", "wait 0.25"]
    return lines


def picture_test(button, prefix, with_advert):
    return [
        f"tap {button}", "wait 1.1", *samples(f"{prefix}-empty"),
        "tap _leftPalmNode", "dump source-0.jsonl" if prefix == "palm" else "wait 0",
        f"gallery {PICTURES}/orientation-1.jpg", "tap galleryBtn", "settle",
        "tap _rightPalmNode", f"gallery {PICTURES}/orientation-3.jpg", "tap galleryBtn", "settle",
        *samples(f"{prefix}-filled"),
        "tap _testBtn", "wait 0.5", *samples(f"{prefix}-analysing", 6),
        "wait 2.5", *(["ad close"] if with_advert else []), "wait 3.5",
        *samples(f"{prefix}-result"), f"screenshot {prefix}-result.png",
        "tap backBtnTf", "wait 1.1",
    ]


SCRIPT = [
    "ads heyzap interstitial fill", "social unsupported", "settle", "wait 3.5",
    "dump menu-0.jsonl",
    "tap nameBtn", "wait 1.1", *samples("name-empty"),
    "tap _yourNameArea", "type Romeo", "tap _theirNameArea", "type Juliet", "tap _headerTf",
    *samples("name-typed"),
    "tap _testBtn", "wait 0.5", *samples("name-analysing", 6),
    "wait 2.5", "dump advert-0.jsonl", "ad close", "wait 3.5",
    *samples("name-result"), "screenshot name-result.png",
    "tap _fbBtn", "dump alert-0.jsonl", "tap alertPopup",
    "tap backBtnTf", "wait 1.1",
    # Every second result comes without an advert.
    *picture_test("palmBtn", "palm", False),
    *picture_test("cameraBtn", "photo", True),
]

# A kept rate state that makes the prompt ask at this launch.
RATE_STATE = {"version": "1.0.0", "firstUse": 1, "launches": 5, "events": 0, "remindFrom": 0,
              "ratedVersion": "", "declined": False}

# Parts that together draw one control: the name fields' prompts, fields and touch areas, the
# Test label on its button, Back's text under its touch area, More Games' text and area.
LABEL_OF = {
    "_yourNamePrompt": "_yourNameArea", "_yourNameInput": "_yourNameArea",
    "_theirNamePrompt": "_theirNameArea", "_theirNameInput": "_theirNameArea",
    "_testBtnTf": "_testBtn", "backBtnTf": "_backBtnArea", "moreGameTf": "moreGameBtn",
}


def overlap(a, b):
    return (min(a[0] + a[2], b[0] + b[2]) - max(a[0], b[0]) > TOLERANCE and
            min(a[1] + a[3], b[1] + b[3]) - max(a[1], b[1]) > TOLERANCE)


def contains(outer, inner):
    return (inner[0] >= outer[0] - TOLERANCE and inner[1] >= outer[1] - TOLERANCE and
            inner[0] + inner[2] <= outer[0] + outer[2] + TOLERANCE and
            inner[1] + inner[3] <= outer[1] + outer[3] + TOLERANCE)


def box(o):
    return [o["x"], o["y"], o["w"], o["h"]]


def run(cupidore, out, size, lines, data, name):
    os.makedirs(out, exist_ok=True)
    script = os.path.join(out, name + ".script")
    headless.write_script(script, "\n".join(lines) + "\n")
    r = headless.run(cupidore, script, out, size=size, data=data, timeout=240)
    if r.returncode != 0:
        # The driver names the failing line last.
        lines = [l for l in r.stderr.splitlines() if l.startswith("line ")]
        sys.exit(f"{name} at {size}: exit status {r.returncode}: {lines[-1] if lines else ''}")


def check(path, canvas, failures):
    objs = [json.loads(line) for line in open(path)]
    label = os.path.basename(path)

    def fail(msg):
        failures.append(f"{label}: {msg}")

    shown = [o for o in objs if o["visible"]]
    # What a touch can reach: the topmost modal layer's parts, else the screen and the banner.
    layer = None
    for modal in ("ratePrompt", "testAdFullScreen", "popupBlocker"):
        if any(o["name"] == modal for o in shown):
            layer = modal
            break
    def reachable(o):
        if layer is None:
            return True
        if layer == "popupBlocker":
            return "windowLayer" in o["path"] or "testAds" in o["path"]
        return f"/{layer}" in o["path"]

    controls = [o for o in shown if "hit" in o and reachable(o)]
    # Drawn controls: those not transparent, and those whose label or picture is drawn for them
    # (touch areas under texts, filled slots); the share picture is transparent until the result.
    stand_ins = set(LABEL_OF.values()) | {"_leftPalmNode", "_rightPalmNode"}
    drawn = [c for c in controls if c["alpha"] > 0 or c["name"] in stand_ins]
    texts = [o for o in shown if o["type"] == "TextField" and o.get("text") and o["alpha"] > 0
             and reachable(o)]
    W, H = canvas

    # Controls' boxes apart.
    for i, a in enumerate(drawn):
        for b in drawn[i + 1:]:
            if overlap(box(a), box(b)) and not contains(box(a), box(b)) and \
                    not contains(box(b), box(a)):
                fail(f"controls {a['name']} and {b['name']} overlap")
    # Texts: inside their boxes, on the canvas, and over no control they do not label.
    for t in texts:
        tb = t.get("textBounds")
        if tb and tb[2] > 0 and not contains(box(t), tb):
            fail(f"text {t['name']!r} ({t['text']!r}) leaves its box: {tb} in {box(t)}")
        ink = tb if tb and tb[2] > 0 else box(t)
        if ink[0] < -TOLERANCE or ink[1] < -TOLERANCE or ink[0] + ink[2] > W + TOLERANCE or \
                ink[1] + ink[3] > H + TOLERANCE:
            fail(f"text {t['name']!r} leaves the canvas: {ink}")
        for c in controls:
            if c["path"] in t["path"] or LABEL_OF.get(t["name"]) == c["name"]:
                continue
            if overlap(ink, box(c)) and not contains(box(c), ink):
                fail(f"text {t['name']!r} ({t['text']!r}) overlaps control {c['name']}")
    # The drawn heart clear of the controls (the share picture on it is its own).
    for heart in (o for o in shown if o["name"] in ("_heart", "heartMc") and reachable(o)):
        for c in controls:
            if c["name"] != "_fbBtn" and overlap(heart["ink"], box(c)):
                fail(f"the heart {heart['ink']} overlaps control {c['name']} {box(c)}")
    # Hit areas: split where two meet, then at least a finger wide and high on the canvas.
    for a in controls:
        r = list(a["hit"])
        left, top, right, bottom = r[0], r[1], r[0] + r[2], r[1] + r[3]
        ab = box(a)
        for b in controls:
            if b is a or not overlap(a["hit"], b["hit"]) or contains(box(b), ab) or \
                    contains(ab, box(b)):
                continue
            bb = box(b)
            gaps = {"below": bb[1] - (ab[1] + ab[3]), "above": ab[1] - (bb[1] + bb[3]),
                    "right": bb[0] - (ab[0] + ab[2]), "left": ab[0] - (bb[0] + bb[2])}
            side = max(gaps, key=gaps.get)
            if side == "below":
                bottom = min(bottom, ab[1] + ab[3] + gaps[side] / 2)
            elif side == "above":
                top = max(top, ab[1] - gaps[side] / 2)
            elif side == "right":
                right = min(right, ab[0] + ab[2] + gaps[side] / 2)
            else:
                left = max(left, ab[0] - gaps[side] / 2)
        w = min(right, W) - max(left, 0)
        h = min(bottom, H) - max(top, 0)
        if w < FINGER - TOLERANCE or h < FINGER - TOLERANCE:
            fail(f"control {a['name']} takes touches on {w:.1f} x {h:.1f} units only")
    return objs


# The name test up to its result, without an advert.
TO_NAME_RESULT = [
    "ads heyzap interstitial nofill", "social unsupported", "settle", "wait 1",
    "tap nameBtn", "wait 1.1",
    "tap _yourNameArea", "type Romeo", "tap _theirNameArea", "type Juliet", "tap _headerTf",
    "tap _testBtn", "wait 4.4", "wait 3.5",
]


def touches(cupidore, out, size, failures):
    """Taps at points worked out from a dump taken at the very moment of the tap (the run is the
    same up to there, on the same virtual clock)."""
    run(cupidore, out, size, TO_NAME_RESULT + ["dump touch-at.jsonl"], os.path.join(out, "t0"),
        "touch-at")
    objs = {o["name"]: o for o in map(json.loads, open(os.path.join(out, "touch-at.jsonl")))
            if o["visible"]}
    os.remove(os.path.join(out, "touch-at.jsonl"))
    share, test, back = box(objs["_fbBtn"]), box(objs["_testBtn"]), box(objs["backBtnTf"])
    ten = 10 * 720 / 412
    middle_x = back[0] + back[2] / 2
    cases = [
        ("share-below", share[0] + share[2] / 2, share[1] + share[3] + ten,
         ["expect text Warning"]),
        ("share-beside", share[0] - ten, share[1] + share[3] / 2, ["expect text Warning"]),
        ("near-back", middle_x, back[1] - 10, ["wait 1.1", "expect screen ScreenList_MainMenu"]),
        ("near-test", middle_x, test[1] + test[3] + 10,
         ["wait 1.1", "expect screen ScreenList_Name", "expect text Test", "expect no-text Again"]),
    ]
    for name, x, y, expect in cases:
        try:
            run(cupidore, out, size, TO_NAME_RESULT + [f"tap {x:.2f} {y:.2f}"] + expect,
                os.path.join(out, "t-" + name), "touch-" + name)
        except SystemExit as e:
            failures.append(f"touch {name} at ({x:.1f}, {y:.1f}): {e}")


def heart_height(objs, screen):
    names = ("heartMc",) if screen == "menu" else ("_animCont",)
    for o in objs:
        if o["name"] in names and o["visible"]:
            return o["h"]
    return None


def main():
    cupidore, out, size = sys.argv[1], sys.argv[2], sys.argv[3]
    w, h = (int(v) for v in size.split("x"))
    canvas = (720, 720 * h / w)
    shutil.rmtree(out, ignore_errors=True)
    run(cupidore, out, size, SCRIPT, os.path.join(out, "data"), "screens")
    data = os.path.join(out, "rate-data")
    os.makedirs(data, exist_ok=True)
    with open(os.path.join(data, "rate-prompt.json"), "w") as f:
        json.dump(RATE_STATE, f)
    run(cupidore, out, size, ["settle", "wait 1", "dump rate-0.jsonl"], data, "rate")

    failures = []
    touches(cupidore, out, size, failures)
    dumps = sorted(f for f in os.listdir(out) if f.endswith(".jsonl"))
    seen = set()
    for name in dumps:
        objs = check(os.path.join(out, name), canvas, failures)
        state = name.rsplit("-", 1)[0]
        seen.add(state)
        screen = state.split("-")[0]
        # The heart at rest: before the result settles it.
        if screen in ("menu", "name", "palm", "photo") and not state.endswith("result"):
            height = heart_height(objs, screen)
            phone = PHONE["menu" if screen == "menu" else "test"]
            if height is None:
                failures.append(f"{name}: no heart")
            elif height < 0.6 * phone - TOLERANCE:
                failures.append(f"{name}: the heart is {height:.1f} high, "
                                f"{height / phone:.0%} of its phone size")
    expected = {"menu", "name-empty", "name-typed", "name-analysing", "name-result", "advert",
                "alert", "source", "rate"} | {f"{p}-{s}" for p in ("palm", "photo")
                                             for s in ("empty", "filled", "analysing", "result")}
    for missing in sorted(expected - seen):
        failures.append(f"no dump of {missing}")
    for line in failures:
        print(line)
    print(f"{size}: {len(dumps)} dumps, {len(failures)} failure(s)")
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
