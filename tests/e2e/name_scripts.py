#!/usr/bin/env python3
"""Names in many scripts typed into both fields of the name test, one user-perceived character
at a time, through the headless driver. After every character the display tree is dumped and
checked: the field shows what was typed, the text stays inside the field's box, and the caret
stands at the end of what was typed. Each pair is then tested, and the percentage shown must be
the one the matching rule gives for the names' UTF-16 units.

usage: name_scripts.py CUPIDORE OUT_DIR WIDTHxHEIGHT"""
import json
import os
import sys

import headless

GUTTER = 2.0  # the text field's padding

# (characters as typed, "|" between, direction of the line): the caret after the last character
# stands at the line's end, on the right for "ltr", on the left for "rtl", even where runs of
# the other direction end the text. The driver
# trims what it types, so a space goes with the character after it.
NAMES = [
    ("A|n|n", "ltr"),
    ("J|o|s|e\u0301", "ltr"),
    ("Α|λ|έ|ξ|α|ν|δ|ρ|ο|ς", "ltr"),
    ("Ю|л|и|я", "ltr"),
    ("م|ح|م|د", "rtl"),
    ("ש|ר|ה", "rtl"),
    ("प्रि|या", "ltr"),
    ("த|மி|ழ்|செ|ல்|வி", "ltr"),
    ("ส|ม|ช|า|ย", "ltr"),
    ("山|田|花|子", "ltr"),
    ("김|민|준", "ltr"),
    ("😍|😍|😍| A|n|n", "ltr"),
    ("👍🏽|👍🏽", "ltr"),
    ("👨‍👩‍👧| M|i|a", "ltr"),
    ("S|a|r|a| س|ا|ر|ة| 2|0|2|4", "ltr"),
    ("ד|נ|ה| 1|2", "rtl"),
    ("|".join("山田花子" * 6 + "山田"), "ltr"),
    ("|".join("Юлия Юлия Юлия Юлия Юлия Ю").replace("| |", "| "), "ltr"),
    ("|".join("😍" * 13), "ltr"),
    ("|".join("Wolfgang Amadeus Mozartows").replace("| |", "| "), "ltr"),
]
PAIRS = [(NAMES[i], NAMES[i + 1]) for i in range(0, len(NAMES), 2)]


def units(s):
    return list(s.encode("utf-16-le")[i] | s.encode("utf-16-le")[i + 1] << 8
                for i in range(0, len(s.encode("utf-16-le")), 2))


def percentage(a, b):
    def total(s):
        t = 0
        for pos, u in enumerate(units(s), 1):
            t = (t + u * pos ** 3) % 2 ** 32
        return t
    d = abs(total(a) - total(b))
    score = 100 - d % 100
    return score + 20 if score <= 20 else score


def script_for(out):
    lines = ["ads heyzap interstitial nofill", "settle", "tap nameBtn", "wait 1.1"]
    checks = []
    for p, (upper, lower) in enumerate(PAIRS):
        for field, (chars, mode) in (("_yourName", upper), ("_theirName", lower)):
            lines.append("tap %sArea" % field)
            typed = ""
            for k, ch in enumerate(chars.split("|")):
                typed += ch
                dump = "p%02d%s-%02d.txt" % (p, field, k)
                lines += ["type " + ch, "dump " + dump]
                checks.append((dump, field, typed, mode, k + 1 == len(chars.split("|"))))
        lines += ["screenshot p%02d-typed.png" % p, "tap _testBtn", "wait 8",
                  "dump p%02d-result.txt" % p, "screenshot p%02d-result.png" % p,
                  "tap _testBtn", "wait 1.2"]
        checks.append(("p%02d-result.txt" % p, None,
                       percentage(upper[0].replace("|", ""), lower[0].replace("|", "")), None, None))
    with open(os.path.join(out, "names.script"), "w", encoding="utf-8") as f:
        f.write("\n".join(lines) + "\n")
    return checks


def load(path):
    by = {}
    with open(path, encoding="utf-8") as f:
        for line in f:
            o = json.loads(line)
            by[o["path"].split("/NameScreenVC/")[-1]] = o
    return by


def main():
    cupidore, out, size = sys.argv[1:4]
    os.makedirs(out, exist_ok=True)
    checks = script_for(out)
    run = headless.run(cupidore, os.path.join(out, "names.script"), out, size=size,
                       log=os.path.join(out, "log"))
    if run.returncode != 0:
        print(run.stderr, file=sys.stderr)
        return 1
    failures = []
    last_caret = {}
    for dump, field, expected, mode, final in checks:
        d = load(os.path.join(out, dump))
        if field is None:
            shown = d["_animCont/_percTf"]["text"]
            if shown != str(expected):
                failures.append("%s: percentage %s, the rule gives %d" % (dump, shown, expected))
            continue
        box, text, caret = d[field + "Input"], d[field + "Input/text"], d[field + "Input/caret"]
        where = "%s (%s)" % (dump, expected)
        if text["text"] != expected:
            failures.append("%s: shows %r" % (where, text["text"]))
        if text["x"] < box["x"] - 0.5 or text["x"] + text["w"] > box["x"] + box["w"] + 0.5:
            failures.append("%s: text %.1f..%.1f outside the field %.1f..%.1f" % (
                where, text["x"], text["x"] + text["w"], box["x"], box["x"] + box["w"]))
        left, right = text["x"] + GUTTER, text["x"] + text["w"] - GUTTER
        cx = caret["x"]
        if mode == "ltr" and abs(cx - right) > 1.0:
            failures.append("%s: caret at %.1f, the text ends at %.1f" % (where, cx, right))
        elif mode == "rtl" and abs(cx - left) > 1.0:
            failures.append("%s: caret at %.1f, the text ends at %.1f" % (where, cx, left))
        elif not left - 1.0 <= cx <= right + 1.0:
            failures.append("%s: caret at %.1f outside the text %.1f..%.1f" % (where, cx, left, right))
        # Once the text fills the field it shrinks, and its end stays at the field's edge.
        if last_caret.get(field) == cx and text["w"] < box["w"] - 10:
            failures.append("%s: the caret did not move" % where)
        last_caret[field] = None if final else cx
    for f in failures:
        print(f, file=sys.stderr)
    print("%d checks, %d failures" % (len(checks), len(failures)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
