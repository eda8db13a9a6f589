#!/usr/bin/python3
"""Figures of the game-state database's start (db_probe DATA init: open, check, make sure of
row 1) for a build against a baseline build, in the same run, the two in turn:

- peak resident memory (/usr/bin/time -f %M) with a 50 MB state stored in row 1, and its
  ratio to the same binary's start on a file holding the empty state;
- wall time of the start while another program holds the file under an exclusive lock, and
  its ratio to the same binary's unlocked start.

Medians of --runs runs each.

usage: bench/db/db_bench.py NEW_DB_PROBE BASE_DB_PROBE [--runs N] [--state-mb M]
"""
import argparse
import os
import sqlite3
import statistics
import subprocess
import tempfile
import time


def fresh(probe, work, state_bytes):
    data = tempfile.mkdtemp(dir=work)
    subprocess.run([probe, data, "init"], check=True, capture_output=True)
    if state_bytes:
        db = sqlite3.connect(os.path.join(data, "quenta.db"))
        db.execute("UPDATE application SET gamestate = zeroblob(?) WHERE id = 1", (state_bytes,))
        db.commit()
        db.close()
    return data


def peak_kib(probe, data):
    out = subprocess.run(["/usr/bin/time", "-f", "%M", probe, data, "init"],
                         capture_output=True, text=True)
    return int(out.stderr.strip().splitlines()[-1])


def start_ms(probe, data, locked):
    holder = None
    if locked:
        holder = sqlite3.connect(os.path.join(data, "quenta.db"), isolation_level=None)
        holder.execute("BEGIN EXCLUSIVE")
    began = time.monotonic()
    subprocess.run([probe, data, "init"], capture_output=True)
    took = (time.monotonic() - began) * 1000
    if holder:
        holder.execute("COMMIT")
        holder.close()
    return took


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("new")
    ap.add_argument("base")
    ap.add_argument("--runs", type=int, default=5)
    ap.add_argument("--state-mb", type=int, default=50)
    a = ap.parse_args()
    builds = {"new": a.new, "base": a.base}
    fig = {(b, f): [] for b in builds for f in ("empty", "big", "unlocked", "locked")}
    with tempfile.TemporaryDirectory() as work:
        for _ in range(a.runs):
            for name, probe in builds.items():
                fig[(name, "empty")].append(peak_kib(probe, fresh(probe, work, 0)))
                fig[(name, "big")].append(peak_kib(probe, fresh(probe, work, a.state_mb << 20)))
                fig[(name, "unlocked")].append(start_ms(probe, fresh(probe, work, 0), False))
                fig[(name, "locked")].append(start_ms(probe, fresh(probe, work, 0), True))
    med = {k: statistics.median(v) for k, v in fig.items()}
    print(f"peak memory of the start, KiB (median of {a.runs}):")
    for name in builds:
        print(f"  {name:5} empty state {med[(name, 'empty')]:8.0f}   "
              f"{a.state_mb} MB state {med[(name, 'big')]:8.0f}   "
              f"ratio {med[(name, 'big')] / med[(name, 'empty')]:.2f}")
    print(f"  new / base with the {a.state_mb} MB state: "
          f"{med[('new', 'big')] / med[('base', 'big')]:.2f}")
    print(f"start time, ms (median of {a.runs}):")
    for name in builds:
        print(f"  {name:5} unlocked {med[(name, 'unlocked')]:8.1f}   "
              f"locked {med[(name, 'locked')]:8.1f}   "
              f"ratio {med[(name, 'locked')] / med[(name, 'unlocked')]:.2f}")
    print(f"  new / base under the lock: {med[('new', 'locked')] / med[('base', 'locked')]:.2f}")


if __name__ == "__main__":
    main()
