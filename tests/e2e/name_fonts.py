#!/usr/bin/env python3
"""Fallback fonts found through the desktop's font configuration, through the headless driver.
A name in a script the listed fonts lack draws without a missing-glyph box whether the
configuration finds its font, lists a broken file or one that lacks the letters it claims (each
skipped with one log line), has no cache, or is missing (the app's own list serves then). The
configuration is read only once such a name is typed: names the listed fonts draw never pay
for it.

usage: name_fonts.py CUPIDORE OUT_DIR"""
import json
import os
import shutil
import subprocess
import sys

import headless

NOTO = "/usr/share/fonts/truetype/noto/"
KHMER, MYANMAR = "ចន្ទ្រា", "အောင်ဆန်းစုကြည်"
LISTED = ["Ann", "محمد", "प्रियंका", "山田花子", "😍 Mia"]
READ = "Fonts: installed fonts found through the font configuration"


def run(cupidore, out, name, names, env):
    d = os.path.join(out, name)
    os.makedirs(d, exist_ok=True)
    lines = ["ads heyzap interstitial nofill", "settle", "tap nameBtn", "wait 1.1"]
    for i, n in enumerate(names):
        lines += ["tap _yourNameArea", "type " + n, "dump n%02d.txt" % i,
                  "tap backBtnTf", "wait 1.1", "tap nameBtn", "wait 1.1"]
    script = headless.write_script(os.path.join(d, "s.script"), "\n".join(lines) + "\n")
    r = headless.run(cupidore, script, d, size="540x960", log=os.path.join(d, "log"),
                     env=dict(os.environ, **env))
    if r.returncode != 0:
        raise SystemExit("%s: exit %d: %s" % (name, r.returncode, r.stderr))
    shown = []
    for i in range(len(names)):
        with open(os.path.join(d, "n%02d.txt" % i), encoding="utf-8") as f:
            o = next(json.loads(l) for l in f if json.loads(l)["path"].endswith("_yourNameInput/text"))
        shown.append((o["text"], o["missing"]))
    with open(os.path.join(d, "log"), encoding="utf-8") as f:
        log = f.read().splitlines()
    return shown, log


def config(work, name, dirs, cache):
    path = os.path.join(work, name + ".conf")
    with open(path, "w") as f:
        f.write("<?xml version=\"1.0\"?>\n<fontconfig>\n%s<cachedir>%s</cachedir>\n</fontconfig>\n"
                % ("".join("<dir>%s</dir>\n" % d for d in dirs), cache))
    return path


def main():
    cupidore, out = sys.argv[1:3]
    shutil.rmtree(out, ignore_errors=True)
    os.makedirs(out)
    failures = []

    def check(what, shown, log, read, lines=()):
        for text, missing in shown:
            if missing:
                failures.append("%s: %r shows %d missing-glyph boxes" % (what, text, missing))
        if read != any(READ in l for l in log):
            failures.append("%s: the configuration was %sread" % (what, "not " if read else ""))
        for want in lines:
            hits = [l for l in log if want in l]
            if len(hits) != 1:
                failures.append("%s: %d log lines with %r" % (what, len(hits), want))

    # The machine's own configuration: not read for names the list draws, read for Khmer.
    shown, log = run(cupidore, out, "listed", LISTED, {})
    check("listed scripts", shown, log, False)
    shown, log = run(cupidore, out, "system", LISTED + [KHMER, MYANMAR], {})
    check("the machine's configuration", shown, log, True)

    # A folder of its own, cached, then broken behind the cache's back: the Khmer file no longer
    # opens, the "Myanmar" one is another script's font. Both are skipped, the list serves.
    fonts = os.path.join(out, "fonts")
    os.makedirs(fonts)
    shutil.copy(NOTO + "NotoSansKhmer-Regular.ttf", os.path.join(fonts, "Khmer.ttf"))
    shutil.copy(NOTO + "NotoSansMyanmar-Regular.ttf", os.path.join(fonts, "Myanmar.ttf"))
    conf = config(out, "own", [fonts], os.path.join(out, "cache"))
    subprocess.run(["fc-cache", "-f"], env=dict(os.environ, FONTCONFIG_FILE=conf), check=True)
    with open(os.path.join(fonts, "Khmer.ttf"), "r+b") as f:
        f.write(b"\0" * 4096)
    with open(NOTO + "NotoSansEthiopic-Regular.ttf", "rb") as src, \
            open(os.path.join(fonts, "Myanmar.ttf"), "r+b") as f:
        f.write(src.read())
        f.truncate()
    shown, log = run(cupidore, out, "broken", [KHMER, MYANMAR, KHMER + " " + MYANMAR],
                     {"FONTCONFIG_FILE": conf})
    check("a broken font and a lying one", shown, log, True,
          ["cannot open the font " + os.path.join(fonts, "Khmer.ttf"),
           os.path.join(fonts, "Myanmar.ttf") + " lacks"])

    # No cache for the folder: not scanned now, the list serves.
    conf = config(out, "uncached", [fonts], os.path.join(out, "no-cache"))
    shown, log = run(cupidore, out, "uncached", [KHMER, MYANMAR], {"FONTCONFIG_FILE": conf})
    check("no cache", shown, log, False, ["no font cache for " + fonts])

    # A configuration without fonts, as where none is installed.
    conf = config(out, "empty", [], os.path.join(out, "no-cache"))
    shown, log = run(cupidore, out, "empty", [KHMER, MYANMAR], {"FONTCONFIG_FILE": conf})
    check("a configuration without fonts", shown, log, False, ["lists no fonts"])

    for f in failures:
        print(f, file=sys.stderr)
    print("%d failures" % len(failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
