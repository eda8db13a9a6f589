#!/usr/bin/python3
"""What the resident memory of programs is made of, side by side: /proc/PID/smaps copies (as
startup_bench.py --smaps leaves them) summed by what is mapped (each library or file by its
name, the heap, the stacks, anonymous memory), in MiB, with the difference of each program's
to the last one's. Several copies of one program (a glob per program) give, for each mapping,
the median over the copies.

usage: bench/startup/smaps_compare.py 'DIR/new-*.smaps' 'DIR/trivial-*.smaps' [--min MIB]
       [--field Rss|Pss|Private_Dirty|...]
"""
import argparse
import collections
import glob
import os
import statistics


def read(path, field):
    """kiB of the field by mapping name, for one smaps copy."""
    sums = collections.Counter()
    name = None
    with open(path) as f:
        for line in f:
            words = line.split()
            if not words:
                continue
            if not words[0].endswith(":") or "-" in words[0]:
                # A mapping's first line: range perms offset dev inode [pathname]
                path_name = words[5] if len(words) > 5 else ""
                if not path_name:
                    name = "anonymous"
                elif path_name.startswith("["):
                    name = "[stack]" if path_name.startswith("[stack") else path_name
                else:
                    name = os.path.basename(path_name)
                    # Versions of a library in one name: libLLVM-15.so.1 and the like.
                    if ".so" in name:
                        name = name[: name.index(".so") + 3]
            elif words[0] == field + ":":
                sums[name] += int(words[1])
    return sums


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("programs", nargs="+", help="a glob of smaps copies per program")
    ap.add_argument("--min", type=float, default=0.2, help="hide rows below this many MiB")
    ap.add_argument("--field", default="Rss")
    a = ap.parse_args()
    medians = []
    for pattern in a.programs:
        copies = [read(p, a.field) for p in sorted(glob.glob(pattern))]
        if not copies:
            raise SystemExit(f"no smaps copies match {pattern}")
        names = set().union(*copies)
        medians.append({n: statistics.median(c.get(n, 0) for c in copies) / 1024 for n in names})
    names = sorted(set().union(*medians), key=lambda n: -max(m.get(n, 0) for m in medians))
    last = medians[-1]
    head = "".join(f"{os.path.basename(p)[:14]:>15}" for p in a.programs)
    diffs = "".join(f"{'- last':>10}" for _ in a.programs[:-1])
    print(f"{a.field} (MiB)  {'':30}{head}{diffs}")
    rest = [0.0] * len(medians)
    for n in names:
        values = [m.get(n, 0) for m in medians]
        if max(abs(v - last.get(n, 0)) for v in values) < a.min and max(values) < a.min * 10:
            rest = [r + v for r, v in zip(rest, values)]
            continue
        print(f"  {n[:40]:40}" + "".join(f"{v:15.1f}" for v in values) +
              "".join(f"{v - last.get(n, 0):+10.1f}" for v in values[:-1]))
    print(f"  {'(the rest)':40}" + "".join(f"{v:15.1f}" for v in rest) +
          "".join(f"{v - rest[-1]:+10.1f}" for v in rest[:-1]))
    totals = [sum(m.values()) for m in medians]
    print(f"  {'total (sum of medians)':40}" + "".join(f"{v:15.1f}" for v in totals) +
          "".join(f"{v - totals[-1]:+10.1f}" for v in totals[:-1]))


if __name__ == "__main__":
    main()
