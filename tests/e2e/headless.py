"""One headless run of the app on a driver script, as the end-to-end checks make it: seed 7, the
data folder of its own, and the configuration and analytics pointed at a closed local port, so
that nothing leaves the machine and every run starts from the shipped configuration."""
import os
import subprocess

OFFLINE = ["--config-url", "http://127.0.0.1:9/quentaConfig.json",
           "--analytics-url", "http://127.0.0.1:9/collect"]


def run(cupidore, script, out, size="1080x1920", data=None, log=None, extra=(), env=None,
        timeout=None):
    """Runs the script (a path) with its screenshots and dumps written to out. The data folder is
    out/data unless named; log names the log file, if one is wanted. Returns the finished process,
    its standard error kept for the caller's message."""
    cmd = [cupidore, "--headless", "--size", size, "--seed", "7", "--script", script, "--out", out,
           "--data", data or os.path.join(out, "data")] + OFFLINE
    if log:
        cmd += ["--log", log]
    cmd += list(extra)
    done = subprocess.run(cmd, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                          text=True, timeout=timeout)
    done.command = " ".join(cmd)
    return done


def write_script(path, text):
    """Writes a driver script and returns its path."""
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)
    return path
