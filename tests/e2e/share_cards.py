#!/usr/bin/env python3
"""Shares results through the headless driver at the phone and tablet sizes: name tests opened
by the --names link with names in Latin, Arabic, Japanese and emoji, and a palm test with two
gallery pictures. Each run must open the name test with both fields filled, reach the result
the matching rule gives, save a 1080 x 1350 card into the out folder and say where; then a
contact sheet of every card is made with CARD_SHEET. Hostile --names links (10 KB, broken
percent-encoding, a single name, three names, NULs and bidi controls, names too long) open the
menu as usual or the name test with the names cut cleanly.

usage: share_cards.py CUPIDORE CARD_SHEET OUT_DIR"""
import os
import shutil
import struct
import subprocess
import sys
import urllib.parse

import headless

SIZES = ["1080x1920", "720x1280", "1080x2340", "1536x2048"]
NAMES = [
    ("latin", "Wolfgang Amadeus", "Zoë"),
    ("arabic", "محمد", "سارة"),
    ("japanese", "山田花子", "佐藤"),
    ("emoji", "😍😍😍 Ann", "👨‍👩‍👧 Mia"),
]


def percentage(a, b):
    def total(s):
        data = s.encode("utf-16-le")
        t = 0
        for pos in range(len(data) // 2):
            t = (t + (data[2 * pos] | data[2 * pos + 1] << 8) * (pos + 1) ** 3) % 2 ** 32
        return t
    score = 100 - abs(total(a) - total(b)) % 100
    return score + 20 if score <= 20 else score


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    assert head[:8] == b"\x89PNG\r\n\x1a\n", path
    return struct.unpack(">II", head[16:24])


NAME_SCRIPT = """settle
expect log apiManagerInitialised
ads heyzap interstitial nofill
wait 1.1
expect screen ScreenList_Name
expect text {a}
expect text {b}
tap _testBtn
wait 9
expect text Again
expect text {perc}
social login ok
tap _fbBtn
settle
expect log Result card saved to
expect text Result card saved
screenshot result.png
"""

PALM_SCRIPT = """settle
expect log apiManagerInitialised
ads heyzap interstitial nofill
wait 0.5
tap palmBtn
wait 1.1
tap _leftPalmNode
gallery tests/data/pictures/orientation-1.jpg
tap galleryBtn
settle
tap _rightPalmNode
gallery tests/data/pictures/orientation-3.jpg
tap galleryBtn
settle
tap _testBtn
wait 9
expect text Again
social login ok
tap _fbBtn
settle
expect log Result card saved to
expect text Result card saved
screenshot result.png
"""


HOSTILE_OPENS_MENU = """settle
wait 1.1
expect screen ScreenList_MainMenu
expect log The names of the link are not usable
"""

HOSTILE_CUT = """settle
wait 1.1
expect screen ScreenList_Name
expect text Anna
expect text {b}
"""


def launch(cupidore, out, size, script, extra, name="link.script"):
    """Runs one headless session of the script in a fresh folder."""
    shutil.rmtree(out, ignore_errors=True)
    os.makedirs(out)
    path = headless.write_script(os.path.join(out, name), script)
    r = headless.run(cupidore, path, out, size=size, extra=extra, timeout=120)
    if r.returncode != 0:
        sys.exit(f"{r.command[:300]}: status {r.returncode}\n{r.stderr[-2000:]}")


def hostile_links(cupidore, out):
    """Links that must open the menu as usual, or the name test with the names cut cleanly."""
    for i, value in enumerate(["a" * 10240 + ",b", "An%2,Ben", "Anna", "A,B,C", "Anna,", "%C0%AF,B"]):
        launch(cupidore, os.path.join(out, f"hostile-{i}"), "1080x1920", HOSTILE_OPENS_MENU,
               ["--names", value])
    cut = "😍" * 13
    for i, value in enumerate(["An%00na," + "%F0%9F%98%8D" * 14,
                               "%E2%80%AEAnna%E2%80%AC,%E2%81%A6" + "%F0%9F%98%8D" * 13]):
        launch(cupidore, os.path.join(out, f"cut-{i}"), "1080x1920", HOSTILE_CUT.format(b=cut),
               ["--names", value])


def run(cupidore, out, size, script, extra):
    """Runs a share script and returns the one card it wrote, checked for its size."""
    launch(cupidore, out, size, script, extra, name="share.script")
    cards = sorted(n for n in os.listdir(out) if n.startswith("cupidore-") and n.endswith(".png"))
    if len(cards) != 1:
        sys.exit(f"{out}: expected one card, found {cards}")
    card = os.path.join(out, cards[0])
    if png_size(card) != (1080, 1350):
        sys.exit(f"{card}: {png_size(card)}, not 1080 x 1350")
    return card


def main():
    cupidore, sheet_tool, out = sys.argv[1:4]
    hostile_links(cupidore, out)
    cards = []
    for size in SIZES:
        for label, a, b in NAMES:
            link = urllib.parse.quote(a, safe="") + "," + urllib.parse.quote(b, safe="")
            script = NAME_SCRIPT.format(a=a, b=b, perc=percentage(a, b))
            card = run(cupidore, os.path.join(out, f"{size}-{label}"), size, script,
                       ["--names", link])
            if not os.path.basename(card) == f"cupidore-name-{percentage(a, b)}.png":
                sys.exit(f"{card}: not the card of {a} and {b}")
            cards.append(card)
        cards.append(run(cupidore, os.path.join(out, f"{size}-palm"), size, PALM_SCRIPT, []))
    subprocess.run([sheet_tool, os.path.join(out, "share-cards.png"), "5"] + cards, check=True)
    print(f"{len(cards)} cards, sheet in {os.path.join(out, 'share-cards.png')}")


main()
