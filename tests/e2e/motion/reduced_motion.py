#!/usr/bin/env python3
"""Reduced motion through the headless driver: the same script with and without
--reduced-motion. With it, a screen change is a cross-fade (every pixel of a frame in the
middle of it is a blend of the screen before and the screen after, and the circle overlay
never shows), the hearts stay where they are (the menu's fills without overshooting, the test
screens' do not swing), and the background's colour changes at a tenth of its rate. Without
it, the same frame shows the circle, the hearts swing and the colours change every 2 s.

usage: reduced_motion.py CUPIDORE OUT_DIR"""
import json
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from png import read_png  # noqa: E402

SIZE = "360x640"
STEP = 0.5  # between two dumps of a test screen
BACKGROUND_DUMPS = 34  # one a second


def script():
    lines = ["ads admob banner nofill", "ads heyzap interstitial nofill", "settle"]
    t = 0.0

    def wait(s):
        nonlocal t
        lines.append(f"wait {s}")
        t += s

    times = {}

    def dump(name):
        lines.append(f"dump {name}.json")
        times[name] = t

    # The menu's heart fills from 2 s to 3 s.
    wait(2.0)
    for i in range(12):
        wait(0.1)
        dump(f"menu-{i}")
    wait(0.5)
    lines += ["screenshot menu.png", "tap nameBtn"]
    wait(0.25)
    lines.append("screenshot name-mid.png")
    dump("name-mid")
    wait(0.75)
    lines.append("screenshot name.png")
    for i in range(5):
        dump(f"name-{i}")
        wait(STEP)
    lines.append("tap _backBtnArea")
    wait(1.0)
    lines.append("tap palmBtn")
    wait(1.0)
    for i in range(5):
        dump(f"palm-{i}")
        wait(STEP)
    while t < BACKGROUND_DUMPS:
        wait(1.0)
        dump(f"bg-{int(t)}")
    return lines, times


def run(cupidore, out, reduced):
    os.makedirs(out, exist_ok=True)
    lines, times = script()
    path = os.path.join(out, "motion.script")
    with open(path, "w") as f:
        f.write("\n".join(lines) + "\n")
    args = [cupidore, "--headless", "--size", SIZE, "--seed", "7", "--script", path, "--out", out,
            "--data", os.path.join(out, "data"), "--config-url", "http://127.0.0.1:9/c.json",
            "--analytics-url", "http://127.0.0.1:9/collect"]
    if reduced:
        args.append("--reduced-motion")
    r = subprocess.run(args, capture_output=True, text=True, timeout=120)
    if r.returncode != 0:
        sys.exit(f"the run{' with --reduced-motion' if reduced else ''} failed: {r.stderr[-2000:]}")
    dumps = {}
    for name in times:
        with open(os.path.join(out, name + ".json")) as f:
            dumps[name] = [json.loads(line) for line in f if line.strip()]
    return dumps, times


def named(dump, name):
    found = [o for o in dump if o["name"] == name]
    return found[-1] if found else None


def shown(dump, name):
    o = named(dump, name)
    return bool(o and o["visible"] and o["alpha"] > 0.01)


def bounds(dump, name):
    o = named(dump, name)
    return (o["x"], o["y"], o["w"], o["h"]) if o else None


def blend(out):
    """The share of the screen before in the frame in the middle of the change, and the
    fraction of colour channels more than 3 off that blend."""
    w, h, before = read_png(os.path.join(out, "menu.png"))
    _, _, mid = read_png(os.path.join(out, "name-mid.png"))
    _, _, after = read_png(os.path.join(out, "name.png"))
    ratios = []
    for y in range(0, h, 3):
        b, m, a = before[y], mid[y], after[y]
        for i in range(0, w * 3, 5):
            d = b[i] - a[i]
            if abs(d) > 60:
                ratios.append((m[i] - a[i]) / d)
    ratios.sort()
    share = ratios[len(ratios) // 2] if ratios else 0.0
    off = 0
    for y in range(h):
        b, m, a = before[y], mid[y], after[y]
        off += sum(1 for i in range(w * 3) if abs(m[i] - (share * b[i] + (1 - share) * a[i])) > 3)
    return share, off / (w * h * 3)


def background_changes(dumps, times):
    """The app times at which the background's state differs from the dump before."""
    seen, changes = None, []
    for name in sorted(times, key=times.get):
        state = [(o["color"], round(o["alpha"], 3)) for o in dumps[name]
                 if o["name"] in ("_quad1", "_quad2")]
        if seen is not None and state != seen:
            changes.append(times[name])
        seen = state
    return changes


def main():
    cupidore, out = sys.argv[1], sys.argv[2]
    failures = []

    def check(cond, what):
        if not cond:
            failures.append(what)

    for reduced in (True, False):
        mode = "reduced" if reduced else "full"
        where = os.path.join(out, mode)
        dumps, times = run(cupidore, where, reduced)
        say = f"{mode} motion: "

        share, off = blend(where)
        print(f"{say}mid-change frame: {share:.2f} of the menu, {100 * off:.2f} % of channels off the blend")
        mid = dumps["name-mid"]
        if reduced:
            check(0.3 < share < 0.7 and off < 0.001,
                  f"{say}the frame in the middle of the change is no cross-fade ({share:.2f}, {off:.4f})")
            check(shown(mid, "screenChangeStill") and not shown(mid, "circleTransition"),
                  f"{say}the change shows the circle, or no still to fade")
        else:
            check(shown(mid, "circleTransition") and off > 0.05,
                  f"{say}the frame in the middle of the change shows no circle")

        frames = [named(dumps[f"menu-{i}"], "heartMc")["frame"] for i in range(12)]
        menu = {bounds(dumps[f"menu-{i}"], "heartMc") for i in range(12)}
        check(len(menu) == 1, f"{say}the menu's heart moved: {menu}")
        if reduced:
            check(frames == sorted(frames) and max(frames) == 40,
                  f"{say}the menu's heart overshoots as it fills: frames {frames}")
        else:
            check(max(frames) > 40, f"{say}the menu's heart no longer overshoots: frames {frames}")

        for screen, parts in (("name", ["_animCont", "_tinyHeart1", "_tinyHeart4"]),
                              ("palm", ["_animCont"])):
            for part in parts:
                seen = {bounds(dumps[f"{screen}-{i}"], part) for i in range(5)}
                check(None not in seen, f"{say}no {part} on the {screen} screen")
                if reduced:
                    check(len(seen) == 1, f"{say}{part} of the {screen} screen moves: {sorted(seen)}")
                else:
                    check(len(seen) > 1, f"{say}{part} of the {screen} screen does not swing")

        changes = background_changes(dumps, times)
        print(f"{say}the background changes at {changes}")
        if reduced:
            # Every 20 s, each change fading over 10 s.
            check(changes and 19.5 <= changes[0] <= 21.5,
                  f"{say}the first colour change is not 20 s in: {changes}")
            check(len([c for c in changes if c > 20]) >= 8,
                  f"{say}the colour does not fade over about 10 s: {changes}")
        else:
            check(changes and changes[0] <= 3, f"{say}the first colour change is not 2 s in: {changes}")

    for f in failures:
        print("FAIL:", f)
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
