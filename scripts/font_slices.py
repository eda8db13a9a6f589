#!/usr/bin/python3
"""Splits fallback fonts into slices by Unicode ranges for the web build, so that a page fetches
only the slices that a text needs (as browsers do with unicode-range).

  font_slices.py OUT_DIR FONT...

Writes each slice as OUT_DIR/STEM.HASH.EXT (its name changes with its content, so it may be
cached for ever; slices of the same content are one file), a Brotli copy (NAME.br) beside each
slice of outlines, and OUT_DIR/index.txt, one line per slice:

  FONT_FILE_NAME SLICE_FILE_NAME OWN_RANGES EXTRA_RANGES

where OWN_RANGES are the characters the slice is for and EXTRA_RANGES the others it also maps
(marks and joiners it shares with its neighbours, the parts of emoji sequences), both as
comma-separated hexadecimal ranges ("4e00-4eff,3005") or "-" for none.
"""
import hashlib
import io
import logging
import os
import subprocess
import sys
from concurrent.futures import ProcessPoolExecutor

from fontTools import subset, unicodedata
from fontTools.ttLib import TTCollection, TTFont

# Tables the subsetter does not know (a tool's timestamp) are dropped without a word.
logging.getLogger("fontTools.subset").setLevel(logging.ERROR)

# What one slice should weigh, before compression.
TARGET = 80 * 1024
# Blocks whose characters shape on their own, so they may be cut anywhere.
SPLITTABLE = ("CJK Unified Ideographs", "CJK Compatibility Ideographs", "Hangul Syllables",
              "Yi Syllables")


def splittable(block):
    return block.startswith(SPLITTABLE)
# Marks and joiners that join the characters of other blocks: every slice of a text font that
# has them keeps them, so a letter and its marks shape in one font.
SHARED = list(range(0x300, 0x370)) + [0x200C, 0x200D, 0x25CC] + list(range(0xFE00, 0xFE10))
# Vertical forms are never used by a horizontal layout.
FEATURES = [f for f in subset.Options().layout_features if f not in
            ("valt", "vert", "vkrn", "vpal", "vrt2", "vjmo")]


def trial(job):
    path, index, sample = job
    return len(subset_bytes(path, index, sample))


def weigher(path, index, font, cmap, pool):
    """What a glyph costs in a slice: its bitmap's bytes in a colour font, else the mean cost
    per character of a trial subset of the characters near it (outlines share subroutines, so
    their own lengths say little; the dense ideographs cost more than the kana)."""
    if "CBDT" in font.reader:
        strike = font["CBDT"].strikeData[-1]
        return lambda glyph: len(strike[glyph].data) + 16 if glyph in strike else 64
    window = 2048
    regions = {}
    for cp in cmap:
        regions.setdefault(cp // window, []).append(cp)
    samples = {r: sorted(cps)[:: max(1, len(cps) // 48)] for r, cps in regions.items()}
    keys = list(samples)
    base, *sizes = pool.map(trial, [(path, index, [min(cmap)])] +
                            [(path, index, samples[r]) for r in keys])
    per_region = {r: max(16, (size - base) // max(1, len(samples[r]) - 1))
                  for r, size in zip(keys, sizes)}
    region_of = {}
    for cp, glyph in cmap.items():
        region_of.setdefault(glyph, cp // window)
    return lambda glyph: per_region.get(region_of.get(glyph), 64)


def sequences(font):
    """For an emoji font: first code point -> (code points of the ligated sequences it starts,
    their glyphs)."""
    if "GSUB" not in font:
        return {}
    cmap = font.getBestCmap()
    of_glyph = {}
    for cp, g in cmap.items():
        of_glyph.setdefault(g, cp)
    out = {}
    for lookup in font["GSUB"].table.LookupList.Lookup:
        for sub in lookup.SubTable:
            if lookup.LookupType == 7:
                sub = sub.ExtSubTable
            if getattr(sub, "LookupType", lookup.LookupType) != 4:
                continue
            for first, ligs in sub.ligatures.items():
                if first not in of_glyph:
                    continue
                parts, glyphs = out.setdefault(of_glyph[first], (set(), set()))
                for lig in ligs:
                    parts.update(of_glyph[g] for g in lig.Component if g in of_glyph)
                    glyphs.add(lig.LigGlyph)
    return out


def plan(path, index, pool):
    """The slices of one font: lists of (own code points, extra code points)."""
    font = TTFont(path, fontNumber=index, lazy=True)
    cmap = font.getBestCmap()
    emoji = "CBDT" in font.reader or "sbix" in font.reader
    weight_of = weigher(path, index, font, cmap, pool)
    seqs = sequences(font) if emoji else {}
    shared = [] if emoji else [c for c in SHARED if c in cmap]
    # Units that stay together: a whole block, or one character of a block that may be cut
    # (every emoji is one unit, weighed with its sequences).
    units, current, block = [], [], None
    for cp in sorted(c for c in cmap if c not in shared):
        b = unicodedata.block(chr(cp))
        if emoji or splittable(b) or b != block:
            if current:
                units.append(current)
            current = []
        block = b
        current.append(cp)
    if current:
        units.append(current)
    slices, own, extra, weight = [], [], set(), 0
    for unit in units:
        more, glyphs = set(), {cmap[cp] for cp in unit}
        for cp in unit:
            parts, ligatures = seqs.get(cp, (set(), set()))
            more |= parts
            glyphs |= ligatures
        glyphs |= {cmap[cp] for cp in more}
        w = sum(weight_of(g) for g in glyphs)
        new_block = unicodedata.block(chr(unit[0])) != unicodedata.block(chr(own[-1])) if own else False
        if own and (weight + w > TARGET or (new_block and not emoji and weight > TARGET // 2)):
            slices.append((own, extra))
            own, extra, weight = [], set(), 0
        own = own + unit
        extra |= more
        weight += w
    if own:
        slices.append((own, extra))
    return [(o, sorted((e | set(shared)) - set(o))) for o, e in slices]


def ranges(cps):
    out, start, prev = [], None, None
    for c in sorted(cps):
        if start is None:
            start = prev = c
        elif c == prev + 1:
            prev = c
        else:
            out.append((start, prev))
            start = prev = c
    if start is not None:
        out.append((start, prev))
    return ",".join(f"{a:x}" if a == b else f"{a:x}-{b:x}" for a, b in out) or "-"


def subset_font(path, index, unicodes):
    font = TTFont(path, fontNumber=index, lazy=True)
    opts = subset.Options()
    opts.layout_features = FEATURES
    opts.notdef_outline = True
    opts.name_IDs = [1, 2]
    opts.drop_tables += ["vhea", "vmtx", "VORG"]
    sub = subset.Subsetter(opts)
    sub.populate(unicodes=unicodes)
    sub.subset(font)
    return font


def subset_bytes(path, index, unicodes):
    buf = io.BytesIO()
    subset_font(path, index, unicodes).save(buf)
    return buf.getvalue()


def make(job):
    path, index, n, own, extra, out_dir = job
    font = subset_font(path, index, own + extra)
    buf = io.BytesIO()
    font.save(buf)
    data = buf.getvalue()
    got = set(font.getBestCmap())
    stem = os.path.splitext(os.path.basename(path))[0]
    ext = "otf" if "CFF " in font else "ttf"
    name = f"{stem}.{hashlib.sha256(data).hexdigest()[:10]}.{ext}"
    with open(os.path.join(out_dir, name), "wb") as f:
        f.write(data)
    # A Brotli copy for outlines; colour bitmaps are compressed already.
    if "CBDT" not in font:
        subprocess.run(["brotli", "-q", "11", "-w", "24", "-f", "-o",
                        os.path.join(out_dir, name + ".br"), os.path.join(out_dir, name)], check=True)
    own_got = [c for c in own if c in got]
    return name, ranges(own_got), ranges([c for c in extra if c in got and c not in own_got])


def main():
    out_dir, fonts = sys.argv[1], sys.argv[2:]
    os.makedirs(out_dir, exist_ok=True)
    jobs, names = [], []
    workers = int(os.environ.get("CUPIDORE_WEB_JOBS", os.cpu_count() or 2))
    with ProcessPoolExecutor(max_workers=max(1, workers)) as pool:
        for path in fonts:
            # A collection's first face serves (the face index the app opens).
            index = 0 if path.endswith(".ttc") else -1
            for n, (own, extra) in enumerate(plan(path, index, pool)):
                jobs.append((path, index, n, own, extra, out_dir))
                names.append(os.path.basename(path))
        made = list(pool.map(make, jobs, chunksize=4))
    with open(os.path.join(out_dir, "index.txt"), "w") as f:
        for font, (name, own, extra) in zip(names, made):
            f.write(f"{font} {name} {own} {extra}\n")


if __name__ == "__main__":
    main()
