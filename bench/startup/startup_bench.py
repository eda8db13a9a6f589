#!/usr/bin/python3
"""Start-up figures of a build, of a baseline build and of the trivial SDL program, in the same
run: the three in turn (A B C A B C ...), medians of --runs runs each, with the ratios of the
medians to the trivial program's (and the build's to the baseline's).

- out: headless, on real time, from process start to the menu and out (the probe asks the app
  to quit in the turn after the menu's): wall time, CPU time (user + system) and peak memory;
  the trivial program opens its software renderer, draws once and ends;
- drawn: headless with a script that draws the menu (headless draws only for screenshots):
  resident memory at the end and at its peak;
- window: on a virtual X screen (xvfb-run), 3 s: start to the menu, the longest loop turn after
  the first frame presented, resident memory at the last turn (a second or more after the
  menu) and at its peak, and the most time a frame (a turn that presented) after the first
  spent uploading textures, and any turn; the trivial program opens a window, draws once and ends.

Each program runs under `taskset -c CPUS` when --cpus is given. With --no-vsync the window
runs present without waiting for the (virtual) screen's refresh (SDL_RENDER_VSYNC=0), so that
a turn's length is its work: with the wait, a drawn turn lasts up to a refresh period whatever
it does. With --smaps DIR, each window run leaves /proc/self/smaps as it was at its last turn
in DIR/PROGRAM-RUN.smaps (PROGRAM: new, base or trivial), for smaps_compare.py; copying it costs
a millisecond or two a turn, so take turn lengths from runs without it. --trivial-args
passes more arguments to the trivial program (--pages N: it also draws N atlas-sized pictures).
The probe
(BUILD/bench/startup/turn_probe.so) is loaded into the programs with LD_PRELOAD.

usage: bench/startup/startup_bench.py BUILD_DIR NEW_BINARY NEW_ASSETS BASE_BINARY BASE_ASSETS
           [--runs N] [--size WxH] [--cpus LIST] [--modes out,drawn,window] [--no-vsync]
           [--smaps DIR] [--trivial-args ARGS]
"""
import argparse
import os
import statistics
import subprocess
import tempfile
import time


def run(a, program, mode, work, smaps=None):
    """One run; a dict of figures. program: (kind, binary, assets). smaps: where a window run
    leaves its last turn's smaps."""
    kind, binary, assets = program
    out = os.path.join(work, "probe.txt")
    if os.path.exists(out):
        os.remove(out)
    env = dict(os.environ, TURNS_OUT=out)
    env.pop("LD_PRELOAD", None)
    env.pop("TURNS_SMAPS", None)
    if smaps and mode == "window":
        env["TURNS_SMAPS"] = smaps
    if kind == "trivial":
        cmd = ["timeout", "-s", "TERM", "10", a.trivial, a.size] + a.trivial_args.split()
        cmd += ["--window"] if mode == "window" else []
        if mode == "window" and a.no_vsync:
            env["SDL_RENDER_VSYNC"] = "0"
    else:
        cmd = [binary, "--size", a.size, "--assets", assets, "--data",
               os.path.join(work, "data"), "--config-url", "http://127.0.0.1:9/x.json"]
        if mode == "out":
            env["TURNS_QUIT_AT_MENU"] = "1"
            cmd = ["timeout", "-s", "TERM", "10"] + cmd + ["--headless"]
        elif mode == "drawn":
            script = os.path.join(work, "drawn.script")
            with open(script, "w") as f:
                f.write("settle\nwait 1\nscreenshot menu.png\nwait 1\nkey back\n")
            cmd = cmd + ["--headless", "--script", script, "--out", work]
        else:
            cmd = ["timeout", "-s", "TERM", "3"] + cmd
            if a.no_vsync:
                env["SDL_RENDER_VSYNC"] = "0"
    # The probe goes into the program only, past its wrappers (timeout, taskset, xvfb-run): in
    # them it would load SDL and its libraries for nothing, a cost each run would count.
    at = 4 if cmd[0] == "timeout" else 0
    cmd = cmd[:at] + ["env", f"LD_PRELOAD={a.probe}"] + cmd[at:]
    if a.cpus:
        cmd = ["taskset", "-c", a.cpus] + cmd
    if mode == "window":
        cmd = ["xvfb-run", "-a", "-s", f"-screen 0 {a.size}x24 -nolisten tcp"] + cmd
    start = time.monotonic()
    proc = subprocess.Popen(cmd, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                            cwd=work)
    _, _, usage = os.wait4(proc.pid, 0)
    wall = (time.monotonic() - start) * 1000
    got = {"wall_ms": wall, "cpu_ms": (usage.ru_utime + usage.ru_stime) * 1000}
    with open(out) as f:
        words = f.read().split()
    got.update(zip(words[::2], (float(v) for v in words[1::2])))
    return got


FIGURES = {
    "out": [("wall_ms", "to the menu and out, wall"), ("cpu_ms", "the same, CPU"),
            ("peak_kib", "the same, peak memory")],
    "drawn": [("rss_kib", "memory, menu drawn"), ("peak_kib", "peak memory, menu drawn")],
    "window": [("menu_ms", "start to the menu"),
               ("longest_after_first_ms", "longest turn after the first frame"),
               ("upload_frame_max_ms", "most uploading in a frame after it"),
               ("upload_max_ms", "the same in any turn (drawn or not)"),
               ("rss_kib", "memory at the menu"), ("peak_kib", "peak memory")],
}
# Figures the trivial program has no counterpart for.
APP_ONLY = {("window", "menu_ms"), ("window", "longest_after_first_ms"),
            ("window", "upload_max_ms"), ("window", "upload_frame_max_ms")}


def main():
    ap = argparse.ArgumentParser()
    for name in ("build", "new", "new_assets", "base", "base_assets"):
        ap.add_argument(name)
    ap.add_argument("--runs", type=int, default=5)
    ap.add_argument("--size", default="540x960")
    ap.add_argument("--cpus", default="")
    ap.add_argument("--modes", default="out,drawn,window")
    ap.add_argument("--no-vsync", action="store_true")
    ap.add_argument("--smaps", default="")
    ap.add_argument("--trivial-args", default="")
    a = ap.parse_args()
    a.probe = os.path.abspath(os.path.join(a.build, "bench/startup/turn_probe.so"))
    a.trivial = os.path.abspath(os.path.join(a.build, "bench/startup/trivial_sdl"))
    programs = {
        "new": ("app", os.path.abspath(a.new), os.path.abspath(a.new_assets)),
        "base": ("app", os.path.abspath(a.base), os.path.abspath(a.base_assets)),
        "trivial": ("trivial", None, None),
    }
    cpus = (f", cpus {a.cpus}" if a.cpus else "") + (", no vsync" if a.no_vsync else "")
    with tempfile.TemporaryDirectory() as work:
        for mode in a.modes.split(","):
            runs = {k: [] for k in programs}
            if a.smaps:
                os.makedirs(a.smaps, exist_ok=True)
            for n in range(a.runs):
                for k, p in programs.items():
                    if mode == "drawn" and k == "trivial":
                        continue  # it draws in every run: its figures are the out run's
                    smaps = os.path.abspath(os.path.join(a.smaps, f"{k}-{n}.smaps")) \
                        if a.smaps else None
                    runs[k].append(run(a, p, mode, work, smaps))
            if mode == "drawn":
                runs["trivial"] = [run(a, programs["trivial"], "out", work)]
            print(f"{mode} ({a.size}{cpus}, {a.runs} runs each, medians)")
            print(f"  {'':40} {'build':>9} {'baseline':>9} {'trivial':>9}  "
                  f"{'build/trivial':>13} {'base/trivial':>12} {'build/base':>10}")
            for key, label in FIGURES[mode]:
                med = {}
                for k in programs:
                    vals = [r[key] for r in runs[k] if key in r]
                    med[k] = statistics.median(vals) if vals else None
                mib = key.endswith("_kib")
                if mib:
                    med = {k: (v / 1024 if v is not None else None) for k, v in med.items()}
                if (mode, key) in APP_ONLY:
                    med["trivial"] = None

                def fmt(v):
                    return f"{v:9.1f}" if v is not None else f"{'-':>9}"

                def ratio(x, y):
                    return f"{x / y:.2f}" if x is not None and y else "-"

                unit = "MiB" if mib else "ms"
                print(f"  {label + ' (' + unit + ')':40} {fmt(med['new'])} {fmt(med['base'])} "
                      f"{fmt(med['trivial'])}  {ratio(med['new'], med['trivial']):>13} "
                      f"{ratio(med['base'], med['trivial']):>12} "
                      f"{ratio(med['new'], med['base']):>10}")


if __name__ == "__main__":
    main()
