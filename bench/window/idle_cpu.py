#!/usr/bin/python3
"""CPU per second of the app idling at its main menu in a window, the background's still half
and its fade half apart, against a baseline build in the same run.

Each build runs in turn (A B A B ...) in its own X server (xvfb-run), at the menu for
--seconds. Every thread's run time is sampled every 10 ms from /proc; the background changes
colour every 2 s over 1 s, so the samples fold onto a 2 s period, and the phase that best
separates a busy second from a quiet one splits them into the fade and the still half
(each without 0.1 s at either end).
The figures are medians over the runs, each as a percentage of one core.

usage: bench/window/idle_cpu.py NEW_BINARY NEW_ASSETS BASE_BINARY BASE_ASSETS
           [--runs N] [--seconds S] [--size WxH]
"""
import argparse
import glob
import os
import statistics
import subprocess
import tempfile
import time

PERIOD = 2.0
STEP = 0.01
EDGE = 0.1


def threads_ns(pid):
    total = 0
    for f in glob.glob(f"/proc/{pid}/task/*/schedstat"):
        try:
            with open(f) as fh:
                total += int(fh.read().split()[0])
        except (OSError, ValueError, IndexError):
            pass
    return total


def app_pid(root):
    """The app's process: the one child of xvfb-run's tree running the binary."""
    out = subprocess.run(["ps", "-o", "pid=,comm=", "--ppid", str(root)], capture_output=True,
                         text=True).stdout.split("\n")
    for line in out:
        parts = line.split()
        if not parts:
            continue
        pid, comm = int(parts[0]), parts[1]
        if comm == "cupidore":
            return pid
        found = app_pid(pid)
        if found:
            return found
    return None


def one_run(binary, assets, size, seconds, work):
    log = os.path.join(work, "app.log")
    if os.path.exists(log):
        os.remove(log)
    proc = subprocess.Popen(
        ["xvfb-run", "-a", "-s", f"-screen 0 {size}x24", binary, "--size", size, "--assets",
         assets, "--data", os.path.join(work, "data"), "--log", log, "--config-url",
         "http://127.0.0.1:9/x.json"],
        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, start_new_session=True)
    try:
        deadline = time.time() + 20
        while time.time() < deadline:
            if os.path.exists(log) and "entered to mainmenu" in open(log, errors="replace").read():
                break
            time.sleep(0.02)
        else:
            raise RuntimeError(f"{binary}: no menu")
        pid = app_pid(proc.pid)
        time.sleep(3.0)  # the heart's fill and the first changes settle
        samples = []
        start = time.monotonic()
        last_t, last_ns = start, threads_ns(pid)
        while last_t - start < seconds:
            time.sleep(STEP)
            t, ns = time.monotonic(), threads_ns(pid)
            samples.append(((t - start) % PERIOD, (ns - last_ns) / 1e9 / (t - last_t)))
            last_t, last_ns = t, ns
    finally:
        os.killpg(proc.pid, 15)
        proc.wait()
    best = None
    for k in range(int(PERIOD / 0.05)):
        phase = k * 0.05
        # Each half without its first and last 0.1 s, where the phase found may be off.
        busy = [c for p, c in samples if EDGE <= (p - phase) % PERIOD < PERIOD / 2 - EDGE]
        quiet = [c for p, c in samples
                 if PERIOD / 2 + EDGE <= (p - phase) % PERIOD < PERIOD - EDGE]
        if not busy or not quiet:
            continue
        split = (statistics.mean(busy), statistics.mean(quiet))
        if best is None or split[0] - split[1] > best[0] - best[1]:
            best = split
    return best


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("new")
    ap.add_argument("new_assets")
    ap.add_argument("base")
    ap.add_argument("base_assets")
    ap.add_argument("--runs", type=int, default=3)
    ap.add_argument("--seconds", type=float, default=10.0)
    ap.add_argument("--size", default="540x960")
    a = ap.parse_args()
    figures = {"new": [], "base": []}
    with tempfile.TemporaryDirectory() as work:
        for _ in range(a.runs):
            for key, binary, assets in (("new", a.new, a.new_assets), ("base", a.base, a.base_assets)):
                figures[key].append(one_run(binary, assets, a.size, a.seconds, work))
    med = {k: (statistics.median(f for f, _ in v), statistics.median(s for _, s in v))
           for k, v in figures.items()}
    print(f"idle at the menu, {a.size} window, {a.runs} runs each, % of one core (median)")
    for half, i in (("fade", 0), ("still", 1)):
        n, b = med["new"][i] * 100, med["base"][i] * 100
        print(f"  {half:5} half: {n:6.2f} %  baseline {b:6.2f} %  ratio {n / b if b else float('nan'):.2f}")


if __name__ == "__main__":
    main()
