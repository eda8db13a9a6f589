#!/usr/bin/python3
"""Start-up figures of a build against a baseline build, in the same run: the two in turn
(A B A B ...), medians of --runs runs each, with the ratio of the medians.

- start to "entered to mainmenu" (process start to the log line), headless and in a window;
- the longest turn of the main loop from start to the menu (its work: until the loop sleeps);
- resident memory at the menu (steady: a second or more after it, drawn) and at its peak.

Headless, the app runs without a script (on real time) for the timings; the memory is read in
a run whose script draws the menu (headless draws only for screenshots). In a window the app
runs on a virtual X screen (xvfb-run). The probe (build/.../bench/startup/turn_probe.so) is
loaded into the app with LD_PRELOAD.

usage: bench/startup/startup_bench.py PROBE NEW_BINARY NEW_ASSETS BASE_BINARY BASE_ASSETS
           [--runs N] [--size WxH]
"""
import argparse
import os
import statistics
import subprocess
import tempfile

FIELDS = ("menu_ms", "longest_to_menu_ms", "rss_kib", "peak_kib")


def run(probe, binary, assets, size, mode, work):
    out = os.path.join(work, "probe.txt")
    if os.path.exists(out):
        os.remove(out)
    app = [binary, "--size", size, "--assets", assets, "--data", os.path.join(work, "data"),
           "--config-url", "http://127.0.0.1:9/x.json"]
    env = dict(os.environ, TURNS_OUT=out)
    if mode == "window":
        cmd = ["xvfb-run", "-a", "-s", f"-screen 0 {size}x24 -nolisten tcp", "env",
               f"LD_PRELOAD={probe}", "timeout", "-s", "TERM", "3"] + app
    else:
        env["LD_PRELOAD"] = probe
        cmd = ["timeout", "-s", "TERM", "2"] + app + ["--headless"]
        if mode == "drawn":
            script = os.path.join(work, "drawn.script")
            with open(script, "w") as f:
                f.write("settle\nwait 1\nscreenshot menu.png\nwait 1\nkey back\n")
            cmd = app + ["--headless", "--script", script, "--out", work]
    subprocess.run(cmd, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                   cwd=work)
    with open(out) as f:
        words = f.read().split()
    got = dict(zip(words[::2], (float(v) for v in words[1::2])))
    return {k: got[k] for k in FIELDS}


def main():
    ap = argparse.ArgumentParser()
    for name in ("probe", "new", "new_assets", "base", "base_assets"):
        ap.add_argument(name)
    ap.add_argument("--runs", type=int, default=5)
    ap.add_argument("--size", default="540x960")
    a = ap.parse_args()
    probe = os.path.abspath(a.probe)
    for k in ("new", "new_assets", "base", "base_assets"):
        setattr(a, k, os.path.abspath(getattr(a, k)))
    with tempfile.TemporaryDirectory() as work:
        for mode in ("headless", "drawn", "window"):
            got = {"new": [], "base": []}
            for _ in range(a.runs):
                got["new"].append(run(probe, a.new, a.new_assets, a.size, mode, work))
                got["base"].append(run(probe, a.base, a.base_assets, a.size, mode, work))
            print(f"{mode} ({a.size}, {a.runs} runs each, medians; ratio new / baseline)")
            keys = FIELDS[:2] if mode == "headless" else FIELDS[2:] if mode == "drawn" else FIELDS
            for k in keys:
                n = statistics.median(r[k] for r in got["new"])
                b = statistics.median(r[k] for r in got["base"])
                unit = "ms" if k.endswith("_ms") else "MiB"
                if unit == "MiB":
                    n, b = n / 1024, b / 1024
                print(f"  {k[:-4] if unit == 'MiB' else k[:-3]:16} {n:8.1f} {unit}  "
                      f"baseline {b:8.1f} {unit}  ratio {n / b:.2f}")


if __name__ == "__main__":
    main()
