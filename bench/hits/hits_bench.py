#!/usr/bin/env python3
"""What the analytics queue costs and how many copies reach a collector, for two builds of the
program side by side (a baseline and the one measured), in the same run:

  bench/hits/hits_bench.py BEFORE_CUPIDORE AFTER_CUPIDORE [--quick]

1. Disk: 400 screen views headless, with the collector down and then up, under strace:
   fsync/fdatasync calls, renames of the hits file and bytes written to it, per hit.
2. Copies: hits received per hit made, under a loopback collector that records each request
   and then closes it without an answer, and one that answers 10 s after (the sender's
   request gives up at 10 s). The second takes about a minute per build; --quick skips it.
"""
import os, re, shutil, socket, subprocess, sys, tempfile, threading, time

def collector(mode):
    """A collector on 127.0.0.1 in a thread: "ok", "cut" or "slow". Returns (url, counter)."""
    server = socket.socket()
    server.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    server.bind(("127.0.0.1", 0))
    server.listen(64)
    counter = {"hits": 0}
    lock = threading.Lock()

    def serve(conn):
        try:
            conn.settimeout(30)
            data = b""
            while b"\r\n\r\n" not in data:
                chunk = conn.recv(65536)
                if not chunk:
                    return
                data += chunk
            head, body = data.split(b"\r\n\r\n", 1)
            length = int(re.search(rb"(?i)content-length:\s*(\d+)", head).group(1))
            while len(body) < length:
                chunk = conn.recv(65536)
                if not chunk:
                    break
                body += chunk
            with lock:
                counter["hits"] += len([l for l in body.split(b"\n") if l])
            if mode == "slow":
                time.sleep(10)
            if mode != "cut":
                conn.sendall(b"HTTP/1.1 200 OK\r\nContent-Length: 0\r\nConnection: close\r\n\r\n")
        except (OSError, AttributeError):
            pass
        finally:
            conn.close()

    def loop():
        while True:
            try:
                conn, _ = server.accept()
            except OSError:
                return
            threading.Thread(target=serve, args=(conn,), daemon=True).start()

    threading.Thread(target=loop, daemon=True).start()
    return "http://127.0.0.1:%d/collect" % server.getsockname()[1], counter, server

def run(binary, script, url, work, trace=None):
    data, log = os.path.join(work, "data"), os.path.join(work, "log")
    shutil.rmtree(data, ignore_errors=True)
    path = os.path.join(work, "run.script")
    open(path, "w").write(script)
    command = [binary, "--headless", "--size", "540x960", "--seed", "7", "--script", path,
               "--data", data, "--config-url", "http://127.0.0.1:9/x", "--analytics-url", url,
               "--log", log]
    if trace:
        command = ["strace", "-f", "-y", "-o", trace, "-e",
                   "trace=write,pwrite64,fsync,fdatasync,rename,renameat,renameat2"] + command
    subprocess.run(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=900)
    return open(log).read().count("SCREEN NAME : ")

def disk(binary, url, work):
    script = "settle\n" + "tap nameBtn\nwait 1.2\ntap backBtnTf\nwait 1.2\n" * 200
    trace = os.path.join(work, "trace")
    hits = run(binary, script, url, work, trace)
    syncs = renames = written = 0
    for line in open(trace):
        if re.search(r"\b(fsync|fdatasync)\(", line):
            syncs += 1
        if re.search(r"\brename(at2?)?\(", line) and "analytics-hits" in line:
            renames += 1
        m = re.search(r"\b(write|pwrite64)\(\d+<([^>]*)>.*=\s*(\d+)\s*$", line)
        if m and "analytics-hits" in m.group(2):
            written += int(m.group(3))
    return hits, syncs / hits, renames / hits, written / hits

def copies(binary, mode, work):
    url, counter, server = collector("cut" if mode == "cut" else "slow")
    if mode == "cut":  # 36 hits two seconds apart, each step settled, then two minutes more
        step = "wait 1\nsettle\nwait 1\nsettle\n"
        script = "settle\n" + ("tap nameBtn\n" + step + "tap backBtnTf\n" + step) * 18
        script += "wait 2\nsettle\n" * 60
    else:  # 24 hits, six in each ten seconds, then a minute more
        script = "settle\n" + ("tap nameBtn\nwait 1.7\ntap backBtnTf\nwait 1.7\n" * 3 + "settle\n") * 4
        script += "wait 10\nsettle\n" * 6
    made = run(binary, script, url, work)
    time.sleep(11 if mode == "slow" else 1)  # what the collector still reads
    server.close()
    return made, counter["hits"]

def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    builds = {"before": sys.argv[1], "after": sys.argv[2]}
    quick = "--quick" in sys.argv
    work = tempfile.mkdtemp(prefix="cupidore-hits-bench-")
    try:
        if shutil.which("strace"):
            for state in ("down", "up"):
                url, _, server = collector("ok") if state == "up" else ("http://127.0.0.1:9/collect", None, None)
                figures = {}
                for name, binary in builds.items():
                    figures[name] = disk(binary, url, work)
                    hits, syncs, renames, written = figures[name]
                    print("collector %-4s %-6s %d hits: %.2f fsyncs, %.2f renames, %.0f bytes per hit"
                          % (state, name, hits, syncs, renames, written))
                b, a = figures["before"], figures["after"]
                print("collector %-4s after/before: fsyncs %.3f, bytes %.4f"
                      % (state, a[1] / b[1] if b[1] else 0, a[3] / b[3] if b[3] else 0))
                if server:
                    server.close()
        else:
            print("no strace: the disk figures are left out")
        for mode in ("cut",) if quick else ("cut", "slow"):
            for name, binary in builds.items():
                made, received = copies(binary, mode, work)
                print("%-4s answers %-6s %d received for %d made: %.2f per hit"
                      % (mode, name, received, made, received / made if made else 0))
    finally:
        shutil.rmtree(work, ignore_errors=True)

main()
