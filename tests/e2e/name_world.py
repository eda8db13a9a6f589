#!/usr/bin/env python3
"""Sixty names in the scripts people write names in, typed into the name test through the
headless driver: each must draw without a missing-glyph box and keep its ink inside its field.
Run once with the machine's font configuration and once with one that lists no fonts, where
the app's own table serves (as on the web).

usage: name_world.py CUPIDORE OUT_DIR [system|table] [--sheet PNG]
--sheet also lays the fields out on a contact sheet beside the same names drawn by Chromium
with the same font files and size."""
import html
import json
import os
import subprocess
import sys

import headless

# (script, name)
NAMES = [
    ("Latin", "Anna"), ("Latin", "José Müller"), ("Latin (Vietnamese)", "Nguyễn Thị Hoa"),
    ("Latin (Yoruba)", "Adébáyọ̀"), ("Greek", "Αλέξανδρος"), ("Greek (polytonic)", "Ἀλέξανδρος"),
    ("Cyrillic", "Юлия"), ("Cyrillic", "Ўғилой"), ("Armenian", "Արամ"), ("Georgian", "ნინო"),
    ("Hebrew", "שָׂרָה"), ("Arabic", "مُحَمَّد"), ("Arabic (Persian)", "مهرناز"),
    ("Arabic (Urdu)", "ثانیہ"), ("Arabic (Urdu)", "عمران ڈار"), ("Syriac", "ܐܦܪܝܡ"),
    ("Thaana", "އަޙްމަދު"), ("N'Ko", "ߡߊ߬ߡߊ߬ߘߎ"), ("Adlam", "𞤀𞤢𞤥𞤭𞤲𞤢𞤼𞤢"),
    ("Devanagari", "प्रियंका"), ("Devanagari", "अर्जुन"), ("Bengali", "রবীন্দ্রনাথ"),
    ("Gurmukhi", "ਗੁਰਪ੍ਰੀਤ"), ("Gujarati", "ભાવના"), ("Oriya", "ସୁଭଦ୍ରା"),
    ("Tamil", "தமிழ்செல்வி"), ("Telugu", "శ్రీనివాస్"), ("Kannada", "ಕಾವ್ಯ"),
    ("Malayalam", "ലക്ഷ്മി"), ("Sinhala", "දිල්ශාන්"), ("Thai", "สมชาย"), ("Lao", "ສົມພອນ"),
    ("Khmer", "ចន្ទ្រា"), ("Myanmar", "အောင်ဆန်းစုကြည်"), ("Tibetan", "བསྟན་འཛིན"),
    ("Mongolian", "ᠲᠡᠮᠦᠵᠢᠨ"), ("Ethiopic", "አበበ ቢቂላ"), ("Ethiopic (Tigrinya)", "ሉዋም"),
    ("Cherokee", "ᏍᏏᏉᏯ"), ("Canadian syllabics", "ᐃᓄᒃ ᓯᓚ"), ("Ol Chiki", "ᱥᱤᱫᱷᱩ"),
    ("Javanese", "ꦱꦸꦏꦂꦤꦺꦴ"), ("Balinese", "ᬯᬬᬦ᭄"), ("Sundanese", "ᮃᮎᮨᮕ᮪"),
    ("Tifinagh", "ⵎⴰⵙⵉⵏⵉⵙⴰ"), ("Vai", "ꕙꔤ ꔻꕯ"), ("Yi", "ꀉꃅ"), ("Lisu", "ꓡꓲꓢꓴ"),
    ("Meetei Mayek", "ꯇꯣꯝꯕꯤ"), ("Tai Viet", "ꪼꪕ ꪶꪙ"), ("Cham", "ꨌꩌ"), ("Osage", "𐓏𐓘𐓻𐓘𐓻𐓟"),
    ("Han (Chinese)", "王芳"), ("Han (Japanese)", "山田花子"), ("Hiragana", "さくら"),
    ("Hangul", "김민준"), ("Emoji", "👨‍👩‍👧 Mia"), ("Emoji (flag)", "🇯🇵 Yuki"),
    ("Emoji (keycap, tone)", "Ann 1️⃣ 👍🏽"), ("Latin and Arabic", "Sara سارة"),
]
FIELDS = ("_yourName", "_theirName")


def script(out):
    lines = ["ads heyzap interstitial nofill", "settle"]
    for p in range(0, len(NAMES), 2):
        lines += ["tap nameBtn", "wait 1.1"]
        for k, field in enumerate(FIELDS):
            lines += ["tap %sArea" % field, "type " + NAMES[p + k][1]]
        lines += ["tap _headerTf", "wait 0.1", "dump s%02d.txt" % (p // 2),
                  "screenshot s%02d.png" % (p // 2), "tap backBtnTf", "wait 1.1"]
    with open(os.path.join(out, "world.script"), "w", encoding="utf-8") as f:
        f.write("\n".join(lines) + "\n")


def table_fonts():
    """The fallback fonts of the app's table, in its order, as files of this machine."""
    import re
    src = os.path.join(os.path.dirname(__file__), "..", "..", "platform", "display", "Fonts.cpp")
    with open(src, encoding="utf-8") as f:
        names = re.findall(r'"([A-Za-z0-9-]+\.tt[fc])"', f.read())
    found = []
    for n in names:
        for d in ("/usr/share/fonts/truetype/noto/", "/usr/share/fonts/opentype/noto/",
                  "/usr/share/fonts/truetype/dejavu/"):
            if os.path.exists(d + n) and d + n not in found:
                found.append(d + n)
    return found


def sheet(out, png, fields):
    """An HTML page of rows: the app's field, cut from its screenshot, beside Chromium's
    rendering of the name in the same font files at the same size; Chromium takes its
    picture."""
    files = table_fonts()
    faces = "".join("@font-face{font-family:f%d;src:url('file://%s');}" % (i, f)
                    for i, f in enumerate(files))
    fredoka = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", "..", "assets",
                                           "fonts", "FredokaOne-Regular.ttf"))
    scale = 1.5  # device pixels per canvas unit at 1080 wide
    rows = []
    for (script_name, name), (shot, box, size) in zip(NAMES, fields):
        order = list(range(len(files)))
        urdu = any(c in name for c in "ٹڈڑںھہے")
        # Nastaliq first for Urdu, last for everything else, as the app chooses.
        order.sort(key=lambda i: (0 if urdu else 2) if "Nastaliq" in files[i] else 1)
        family = ",".join(["fredoka"] + ["f%d" % i for i in order])
        x, y, w, h = (v * scale for v in box)
        rows.append(
            "<tr><td class=s>%s</td><td><div class=app style=\"width:%dpx;height:%dpx;"
            "background:url('file://%s') -%dpx -%dpx\"></div></td><td><div class=web "
            "dir=auto style=\"font-family:%s;font-size:%.1fpx;width:%dpx;height:%dpx;"
            "line-height:%dpx\">%s</div></td></tr>"
            % (html.escape(script_name), w, h, os.path.abspath(os.path.join(out, shot)), x, y,
               family, size * scale, w, h, h, html.escape(name)))
    page = os.path.join(out, "sheet.html")
    with open(page, "w", encoding="utf-8") as f:
        f.write("<!doctype html><meta charset=utf-8><style>@font-face{font-family:fredoka;"
                "src:url('file://%s');}%s body{margin:0;background:#E00C18;color:#fff;"
                "font:16px sans-serif} td{padding:0 8px} .s{width:170px} .web{text-align:center;"
                "white-space:nowrap} th{text-align:left}</style><table cellspacing=0>"
                "<tr><th>script</th><th>this app</th><th>Chromium, same fonts</th></tr>%s"
                "</table>" % (fredoka, faces, "".join(rows)))
    height = 24 + len(rows) * 105
    subprocess.run(["chromium", "--headless", "--no-sandbox", "--disable-gpu",
                    "--allow-file-access-from-files", "--hide-scrollbars", "--virtual-time-budget=20000",
                    "--force-device-scale-factor=0.5",
                    "--screenshot=" + os.path.abspath(png), "--window-size=1780,%d" % height,
                    "file://" + os.path.abspath(page)], check=True, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL)


def main():
    args = [a for a in sys.argv[1:] if not a.startswith("--")]
    cupidore, out = args[0], args[1]
    mode = args[2] if len(args) > 2 else "system"
    png = sys.argv[sys.argv.index("--sheet") + 1] if "--sheet" in sys.argv else None
    os.makedirs(out, exist_ok=True)
    env = dict(os.environ)
    if mode == "table":
        conf = os.path.join(out, "empty.conf")
        with open(conf, "w") as f:
            f.write("<?xml version=\"1.0\"?>\n<fontconfig></fontconfig>\n")
        env["FONTCONFIG_FILE"] = conf
    script(out)
    run = headless.run(cupidore, os.path.join(out, "world.script"), out,
                       log=os.path.join(out, "log"), env=env)
    if run.returncode != 0:
        print(run.stderr, file=sys.stderr)
        return 1
    failures, fields = [], []
    for p in range(0, len(NAMES), 2):
        with open(os.path.join(out, "s%02d.txt" % (p // 2)), encoding="utf-8") as f:
            d = {json.loads(l)["path"].split("/NameScreenVC/")[-1]: json.loads(l) for l in f}
        for k, field in enumerate(FIELDS):
            script_name, name = NAMES[p + k]
            box, text = d[field + "Input"], d[field + "Input/text"]
            what = "%s %r" % (script_name, name)
            if text["text"] != name:
                failures.append("%s: shows %r" % (what, text["text"]))
            if text["missing"]:
                failures.append("%s: %d missing-glyph boxes" % (what, text["missing"]))
            ix, iy, iw, ih = text.get("ink", [box["x"], box["y"], 0, 0])
            if (ix < box["x"] - 0.5 or ix + iw > box["x"] + box["w"] + 0.5 or
                    iy < text["y"] - 0.5 or iy + ih > text["y"] + text["h"] + 0.5):
                failures.append("%s: ink %.1f,%.1f %.1fx%.1f outside the field %.1f,%.1f %.1fx%.1f"
                                % (what, ix, iy, iw, ih, box["x"], text["y"], box["w"], text["h"]))
            fields.append(("s%02d.png" % (p // 2), (box["x"], box["y"], box["w"], box["h"]),
                           text["size"]))
    if png:
        sheet(out, png, fields)
    for f in failures:
        print(f, file=sys.stderr)
    print("%d names, %d failures" % (len(NAMES), len(failures)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
