#!/usr/bin/env python3
"""The name and palm tests of a build at seven screen shapes: the heart at rest as a share of its
size on a 1080 x 1920 phone, and the smallest touch target of the screen's controls in dp (one
canvas unit being its size on a phone 412 dp wide), empty and with the result shown. A control
takes touches on its hit area where the dump has one (split with a neighbour's at the middle of
the gap where two meet), else on its drawn box.

usage: touch_figures.py CUPIDORE [OUT_DIR]   (run from the source tree's top)"""
import json
import os
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "tests", "e2e"))
import layout_check  # noqa: E402

SIZES = ["720x1280", "1080x1920", "1080x2340", "1080x2640", "1600x2560", "1536x2048", "2048x2732"]
CONTROLS = {"name": ["_yourNameArea", "_theirNameArea", "_fbBtn", "_testBtn", "_backBtnArea"],
            "palm": ["_leftPalmNode", "_rightPalmNode", "_fbBtn", "_testBtn", "_backBtnArea"]}
DP = 412 / 720
SCRIPT = [
    "ads heyzap interstitial nofill", "social unsupported", "settle", "wait 1",
    "tap nameBtn", "wait 1.1", "dump name-empty.jsonl",
    "tap _yourNameArea", "type Romeo", "tap _theirNameArea", "type Juliet", "tap _headerTf",
    "tap _testBtn", "wait 4.4", "wait 3.5", "dump name-result.jsonl",
    "tap backBtnTf", "wait 1.1", "tap palmBtn", "wait 1.1", "dump palm-empty.jsonl",
    "tap _leftPalmNode", "gallery tests/data/pictures/orientation-1.jpg", "tap galleryBtn", "settle",
    "tap _rightPalmNode", "gallery tests/data/pictures/orientation-3.jpg", "tap galleryBtn", "settle",
    "tap _testBtn", "wait 4.4", "wait 3.5", "dump palm-result.jsonl",
]


def smallest(objs, names):
    controls = [o for o in objs if o["name"] in names and o["visible"]]
    worst = None
    for a in controls:
        if "hit" in a:
            r = a["hit"]
            left, top, right, bottom = r[0], r[1], r[0] + r[2], r[1] + r[3]
            ab = layout_check.box(a)
            for b in controls:
                if b is a or "hit" not in b or not layout_check.overlap(a["hit"], b["hit"]):
                    continue
                bb = layout_check.box(b)
                gaps = {"below": bb[1] - (ab[1] + ab[3]), "above": ab[1] - (bb[1] + bb[3]),
                        "right": bb[0] - (ab[0] + ab[2]), "left": ab[0] - (bb[0] + bb[2])}
                side = max(gaps, key=gaps.get)
                if gaps[side] < 0:
                    continue
                if side == "below":
                    bottom = min(bottom, ab[1] + ab[3] + gaps[side] / 2)
                elif side == "above":
                    top = max(top, ab[1] - gaps[side] / 2)
                elif side == "right":
                    right = min(right, ab[0] + ab[2] + gaps[side] / 2)
                else:
                    left = max(left, ab[0] - gaps[side] / 2)
            size = min(right - left, bottom - top)
        else:
            size = min(a["w"], a["h"])
        if worst is None or size < worst[0]:
            worst = (size, a["name"])
    return worst


def main():
    cupidore = sys.argv[1]
    out = sys.argv[2] if len(sys.argv) > 2 else "out/touch_figures"
    print(f"{'size':>10} {'test':>5} {'heart':>6} {'smallest, empty':>22} {'smallest, result':>22}")
    for size in SIZES:
        work = os.path.join(out, size)
        layout_check.run(cupidore, work, size, SCRIPT, os.path.join(work, "data"), "figures")
        for test in ("name", "palm"):
            empty = [json.loads(l) for l in open(os.path.join(work, f"{test}-empty.jsonl"))]
            result = [json.loads(l) for l in open(os.path.join(work, f"{test}-result.jsonl"))]
            cont = next(o for o in empty if o["name"] == "_animCont")
            e, r = smallest(empty, CONTROLS[test]), smallest(result, CONTROLS[test])
            print(f"{size:>10} {test:>5} {cont['h'] / 500:>6.0%} "
                  f"{e[0] * DP:>7.1f} dp {e[1]:>12} {r[0] * DP:>7.1f} dp {r[1]:>12}")


if __name__ == "__main__":
    main()
