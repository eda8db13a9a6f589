#!/usr/bin/env python3
"""One language through the app, headless, at a phone's and a tablet's size: "Loading...", the
menu, the name test to its result, the share alert, the palm test, its picture source popup and
the alert for a picture it cannot take. Each step's display tree is dumped and checked: the
texts the step must show are there, every visible text comes from the language's table (or is
a typed name or a number), every text lies inside its box and on the screen, and the texts of
one screen or popup do not run into each other.

usage: languages.py CUPIDORE LANGUAGE_TEXTS OUT_DIR CODE"""
import json
import os
import re
import subprocess
import sys

import headless

SIZES = ["1080x1920", "1536x2048"]
SLACK = 0.75  # canvas units of rounding allowed at a box's edge

# Step name, what comes before its dump, the table fields it must show.
STEPS = [
    ("loading", "", ["loadingText"]),
    ("menu", "settle\nwait 3.2\n", ["mainMenuHeader", "pickTest", "nameMatch", "palmMatch",
                                    "photoMatch", "moreGame"]),
    ("name", "tap nameBtn\nwait 1.1\n", ["nameMatch", "yourName", "theirName", "test", "back"]),
    ("analysing", "tap _yourNameArea\ntype abc\ntap _theirNameArea\ntype abd\ntap _testBtn\n"
                  "wait 1\n", ["analysing"]),
    ("result", "wait 11\n", ["again", "comment:upperMid"]),
    ("share-alert", "tap _fbBtn\nwait 0.2\n", ["warning", "facebookNotSupported"]),
    ("palm", "tap alertPopup\ntap backBtnTf\nwait 1.1\ntap palmBtn\nwait 1.1\n",
     ["palmMatch", "yourPhoto", "theirPhoto", "test", "back"]),
    ("source", "tap _leftPalmNode\nwait 0.2\n", ["select", "camera", "gallery"]),
    ("picture-alert", "gallery tests/data/pictures/huge-header.jpg\ntap galleryBtn\nsettle\n",
     ["warning", "imageNotSupported"]),
]


def main():
    cupidore, texts_tool, out, code = sys.argv[1:5]
    tables = json.loads(subprocess.run([texts_tool], check=True, capture_output=True,
                                       text=True).stdout)
    table = tables[code]
    allowed = {v for k, v in table.items() if k != "comments"}
    for band in table["comments"].values():
        allowed.update(band)
    failures = []
    for size in SIZES:
        d = os.path.join(out, size)
        os.makedirs(d, exist_ok=True)
        script = "social unsupported\nads heyzap interstitial nofill\n"
        for step, before, _ in STEPS:
            script += before + f"dump {step}.jsonl\nscreenshot {step}.png\n"
        path = headless.write_script(os.path.join(d, "run.script"), script)
        run = headless.run(cupidore, path, d, size=size, log=os.path.join(d, "log.txt"),
                           extra=["--lang", code])
        if run.returncode != 0:
            failures.append(f"{size}: exit status {run.returncode}: {run.stderr.strip()}")
            continue
        with open(os.path.join(d, "log.txt"), encoding="utf-8") as f:
            if f"Language: {code} (requested" not in f.read():
                failures.append(f"{size}: the log does not name the language {code}")
        w, h = (int(v) for v in size.split("x"))
        canvas_h = 720 * h / w
        for step, _, must in STEPS:
            with open(os.path.join(d, f"{step}.jsonl"), encoding="utf-8") as f:
                rows = [json.loads(line) for line in f]
            # The simulated adverts are the platform's, marked in English as test adverts.
            shown = [r for r in rows if r.get("text") and r["visible"] and r["alpha"] > 0
                     and not r["path"].startswith("Stage[0]/testAds/")]
            texts = {r["text"] for r in shown}
            for field in must:
                if field.startswith("comment:"):
                    if not texts & set(table["comments"][field[8:]]):
                        failures.append(f"{size} {step}: no {field[8:]} comment shown")
                elif table[field] not in texts:
                    # The first dump races the picture workers: on a fast machine the loading
                    # text may be gone when the script begins; while it shows, it must be this.
                    if step == "loading" and not any(r["name"] == "_loadingText" for r in shown):
                        continue
                    failures.append(f"{size} {step}: {field} {table[field]!r} not shown")
            for r in shown:
                t = r["text"]
                if t not in allowed and t not in ("abc", "abd") and not re.fullmatch(r"\d+%?", t):
                    failures.append(f"{size} {step}: {r['name']} shows {t!r}, not from the table")
                x, y, bw, bh = r["textBounds"]
                if (x < r["x"] - SLACK or y < r["y"] - SLACK or x + bw > r["x"] + r["w"] + SLACK
                        or y + bh > r["y"] + r["h"] + SLACK):
                    failures.append(f"{size} {step}: {r['name']} {t!r} leaves its box")
                if x < -SLACK or x + bw > 720 + SLACK or y < -SLACK or y + bh > canvas_h + SLACK:
                    failures.append(f"{size} {step}: {r['name']} {t!r} leaves the screen")
            # Texts of one screen or popup do not run into each other.
            for i, a in enumerate(shown):
                for b in shown[i + 1:]:
                    if a["path"].rsplit("/", 1)[0] != b["path"].rsplit("/", 1)[0]:
                        continue
                    ax, ay, aw, ah = a["textBounds"]
                    bx, by, bw, bh = b["textBounds"]
                    if (min(ax + aw, bx + bw) - max(ax, bx) > SLACK
                            and min(ay + ah, by + bh) - max(ay, by) > SLACK):
                        failures.append(f"{size} {step}: {a['text']!r} runs into {b['text']!r}")
    for f in failures:
        print(f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
