#!/usr/bin/env python3
"""The 26-unit limit of a name field judged on the whole text, through the headless driver.
Each case is typed into a fresh name screen twice: as one line of typed text (which the driver,
like an input method's long commit, hands over in pieces of under 32 bytes, all in one frame)
key by key (one frame each), and pasted. The field must end with whole characters that were typed: a
character is kept whole or not at all, and a sequence built key by key may stop where the
limit stopped it, never showing what was not typed.

usage: name_limit.py CUPIDORE OUT_DIR"""
import json
import os
import sys

import headless

L19, L20, L24, L25 = (("abcdefghijklmnopqrstuvwxyz" * 2)[:n] for n in (19, 20, 24, 25))
ZWJ = "\u200d"
MARKS = "\u0301\u0302\u0303\u0304\u0306\u0307\u0308\u030a\u030b\u030c" * 4  # 40 marks

# (what, keys as typed one per frame, field after typing them as one line, after key by key)
CASES = [
    ("a conjunct at the limit", [L25, "क", "\u094d", "ष"], L25, L25 + "क"),
    ("a Hangul syllable of joining jamo", [L25, "\u1100", "\u1161", "\u11a8"], L25,
     L25 + "\u1100"),
    ("a family of three", [L20, "👨", ZWJ + "👩", ZWJ + "👧"], L20, L20 + "👨" + ZWJ + "👩"),
    ("a family of three, key by key at the limit", [L19, "👨", ZWJ + "👩", ZWJ + "👧"], L19,
     L19 + "👨" + ZWJ + "👩"),
    ("a thumb with its skin tone", [L24, "👍", "🏽"], L24, L24 + "👍"),
    ("a letter with 40 marks", ["Z"] + list(MARKS), "", "Z" + MARKS[:25]),
    # Room enough: everything goes in either way.
    ("a family that fits", [L19[:18], "👨", ZWJ + "👩", ZWJ + "👧"],
     L19[:18] + "👨‍👩‍👧", L19[:18] + "👨‍👩‍👧"),
]


def script(out):
    lines = ["ads heyzap interstitial nofill", "settle"]
    dumps = []
    for i, (what, keys, whole, by_key) in enumerate(CASES):
        for mode, typed, expected in (("line", ["".join(keys)], whole), ("keys", keys, by_key),
                                      ("paste", None, whole)):
            lines += ["tap nameBtn", "wait 1.1", "tap _yourNameArea"]
            if typed is None:
                lines += ["clipboard " + "".join(keys), "key ctrl+v"]
            else:
                lines += ["type " + k for k in typed]
            dump = "case%02d-%s.txt" % (i, mode)
            lines += ["dump " + dump, "tap backBtnTf", "wait 1.1"]
            dumps.append((dump, "%s (%s)" % (what, {"line": "as one line", "keys": "key by key",
                                                "paste": "pasted"}[mode]),
                          expected))
    with open(os.path.join(out, "limit.script"), "w", encoding="utf-8") as f:
        f.write("\n".join(lines) + "\n")
    return dumps


def utf16(s):
    return len(s.encode("utf-16-le")) // 2


def main():
    cupidore, out = sys.argv[1:3]
    os.makedirs(out, exist_ok=True)
    dumps = script(out)
    run = headless.run(cupidore, os.path.join(out, "limit.script"), out,
                       log=os.path.join(out, "log"))
    if run.returncode != 0:
        print(run.stderr, file=sys.stderr)
        return 1
    failures = []
    for dump, what, expected in dumps:
        with open(os.path.join(out, dump), encoding="utf-8") as f:
            shown = next(json.loads(l) for l in f if l.strip() and
                         json.loads(l)["path"].endswith("_yourNameInput/text"))["text"]
        if shown != expected:
            failures.append("%s: shows %r, expected %r" % (what, shown, expected))
        if utf16(shown) > 26:
            failures.append("%s: %d units" % (what, utf16(shown)))
    for f in failures:
        print(f, file=sys.stderr)
    print("%d cases, %d failures" % (len(dumps), len(failures)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
