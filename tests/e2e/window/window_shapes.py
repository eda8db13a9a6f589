#!/usr/bin/env python3
"""The app in a real window under a window manager, handled with the mouse as a user would:
placed on a small screen and on a dense one, then maximised, full screen, and resized to other
shapes; in each the whole canvas shows (the view port the app logs lies inside the window),
and real clicks on Name Match and then on Back change the screen. At 1600 x 600 an advert's
close control closes it. Screenshots of the screen go to the out folder.

usage: window_shapes.py CUPIDORE OUT_DIR"""
import json, os, re, shutil, struct, subprocess, sys, time, zlib

app, out = sys.argv[1], sys.argv[2]
for tool in ("Xvfb", "openbox", "xdotool", "wmctrl", "xwininfo", "xwd"):
    if not shutil.which(tool):
        print(f"{tool} is missing (scripts/packages.sh installs it)")
        sys.exit(77)
shutil.rmtree(out, ignore_errors=True)
os.makedirs(out)
env = dict(os.environ)
# Under the sanitizers: the system's GL driver and D-Bus library leak a little at exit in a
# real window; leaks of our own are found by the headless tests.
env["ASAN_OPTIONS"] = (env.get("ASAN_OPTIONS", "") + ":detect_leaks=0").lstrip(":")
quiet = {"--config-url": "http://127.0.0.1:9/quentaConfig.json",
         "--analytics-url": "http://127.0.0.1:9/collect"}
common = [a for kv in quiet.items() for a in kv] + ["--seed", "7"]
failures = []


def wait_for(cond, timeout=10.0):
    """Polls until cond() holds (a loaded machine may be slow); its last answer."""
    end = time.time() + timeout
    while True:
        ok = cond()
        if ok or time.time() > end:
            return ok
        time.sleep(0.1)


def fail(what):
    print("FAIL:", what)
    failures.append(what)


class Screen:
    """A virtual X screen with openbox on it."""
    def __init__(self, size, dpi=96):
        # A display number nobody holds (other test runs may share the machine).
        number = next(n for n in range(100 + os.getpid() % 300, 1000) if not os.path.exists(f"/tmp/.X{n}-lock"))
        self.env = dict(env, DISPLAY=f":{number}")
        self.x = subprocess.Popen(["Xvfb", f":{number}", "-screen", "0", f"{size}x24", "-dpi", str(dpi),
                                   "-nolisten", "tcp"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        time.sleep(1)
        self.wm = subprocess.Popen(["openbox"], env=self.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        time.sleep(1)

    def run(self, *cmd):
        return subprocess.run(cmd, env=self.env, capture_output=True, text=True).stdout

    def close(self):
        for p in (self.wm, self.x):
            p.terminate()
            p.wait()


class App:
    def __init__(self, screen, name, *extra):
        self.screen, self.log = screen, os.path.join(out, name + ".log")
        self.p = subprocess.Popen([app, "--log", self.log, "--data", os.path.join(out, "data-" + name)]
                                  + common + list(extra), env=screen.env,
                                  stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        for _ in range(50):
            time.sleep(0.2)
            ids = screen.run("xdotool", "search", "--name", "^Cupidore$").split()
            if ids:
                self.wid = ids[0]
                break
        else:
            raise SystemExit("no window")
        if not wait_for(lambda: os.path.exists(self.log) and "entered to mainmenu" in self.logged(), 30):
            raise SystemExit("the menu never came")
        time.sleep(2.5)  # the heart fills

    def geometry(self):
        info = self.screen.run("xwininfo", "-id", self.wid)
        g = {k: int(v) for k, v in re.findall(r"(Absolute upper-left [XY]|Width|Height):\s+(-?\d+)", info)}
        return g["Absolute upper-left X"], g["Absolute upper-left Y"], g["Width"], g["Height"]

    def frame(self):
        ext = self.screen.run("xprop", "-id", self.wid, "_NET_FRAME_EXTENTS")
        nums = [int(n) for n in re.findall(r"\d+", ext.split("=")[-1])] if "=" in ext else []
        return nums if len(nums) == 4 else [0, 0, 0, 0]

    def logged(self):
        with open(self.log, encoding="utf-8", errors="replace") as f:
            return f.read()

    def view_port(self):
        lines = re.findall(r"View port: (-?\d+) (-?\d+) (\d+) (\d+) of (\d+)x(\d+)", self.logged())
        return tuple(int(v) for v in lines[-1])

    def click(self, canvas_point, canvas_h):
        x0, y0, _, _ = self.geometry()
        vx, vy, vw, vh, _, _ = self.view_port()
        s = vw / 720.0
        x, y = x0 + vx + canvas_point[0] * s, y0 + vy + canvas_point[1] * s
        self.screen.run("xdotool", "mousemove", str(int(x)), str(int(y)), "click", "1")

    def shot(self, name):
        raw = subprocess.run(["xwd", "-root", "-silent"], env=self.screen.env, capture_output=True).stdout
        xwd_to_png(raw, os.path.join(out, name + ".png"))

    def quit(self):
        self.screen.run("xdotool", "key", "--window", self.wid, "Escape")
        try:
            return self.p.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.p.kill()
            return "hung"


def xwd_to_png(raw, path):
    header = struct.unpack(">25I", raw[:100])
    size, w, h, bpl, ncolors = header[0], header[4], header[5], header[12], header[19]
    pix = raw[size + ncolors * 12:]
    step = header[11] // 8  # bytes a pixel
    order = (step - 3, step - 2, step - 1) if header[7] == 1 else (2, 1, 0)  # MSB first: RGB
    rows = b"".join(b"\0" + bytes(pix[y * bpl + px * step + i] for px in range(w) for i in order)
                    for y in range(h))
    chunk = lambda k, d: struct.pack(">I", len(d)) + k + d + struct.pack(">I", zlib.crc32(k + d))
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0))
                + chunk(b"IDAT", zlib.compress(rows, 1)) + chunk(b"IEND", b""))


def canvas_points(size):
    """Where Name Match, Back and the advert's close control are on the canvas of a screen of
    that size, from headless dumps of the same canvas."""
    script = os.path.join(out, "points.script")
    with open(script, "w") as f:
        f.write("settle\nwait 3.2\ndump menu.jsonl\ntap nameBtn\nwait 1.5\ndump name.jsonl\n")
    d = os.path.join(out, "points-" + size)
    subprocess.run([app, "--headless", "--size", size, "--script", script, "--out", d,
                    "--data", d + "-data"] + common, env=env, capture_output=True, check=True)
    def centre(dump, name):
        for line in open(os.path.join(d, dump)):
            o = json.loads(line)
            if o.get("name") == name and o.get("visible"):
                return (o["x"] + o["w"] / 2, o["y"] + o["h"] / 2)
        raise SystemExit(f"no {name} in {dump}")
    return (centre("menu.jsonl", "nameBtn"), centre("name.jsonl", "_backBtnArea"),
            centre("name.jsonl", "_testBtn"), centre("name.jsonl", "_yourNameArea"),
            centre("name.jsonl", "_theirNameArea"))


def whole(a, label, screen_w, screen_h):
    """The view port lies inside the window, and the window with its frame on the screen."""
    x, y, w, h = a.geometry()
    left, right, top, bottom = a.frame()
    vx, vy, vw, vh, dw, dh = a.view_port()
    if (dw, dh) != (w, h):
        fail(f"{label}: the app drew for {dw}x{dh} in a {w}x{h} window")
    if vx < 0 or vy < 0 or vx + vw > w + 1 or vy + vh > h + 1:
        fail(f"{label}: the canvas {vw}x{vh} at {vx},{vy} is cut by the {w}x{h} window")
    if x - left < 0 or y - top < 0 or x + w + right > screen_w or y + h + bottom > screen_h:
        fail(f"{label}: the window {w}x{h} at {x},{y} (frame {left},{right},{top},{bottom}) leaves the screen")
    print(f"{label}: window {w}x{h} at {x},{y}, canvas {vw}x{vh} at {vx},{vy}")


def menu_round_trip(a, label, points):
    name_btn, back = points[0], points[1]
    name = "Screen changed to -> ScreenList_Name"
    before = a.logged().count(name)
    a.click(name_btn, 0)
    if not wait_for(lambda: a.logged().count(name) == before + 1):
        fail(f"{label}: a click on Name Match did not open the name test")
    time.sleep(1.6)  # the circle opens on the new screen
    a.shot(label + "-name")
    menu = "Screen changed to -> ScreenList_MainMenu"
    menus = a.logged().count(menu)
    a.click(back, 0)
    if not wait_for(lambda: a.logged().count(menu) == menus + 1):
        fail(f"{label}: a click on Back did not return to the menu")
    time.sleep(1.6)


# A small screen: the window opens whole on it.
s = Screen("1024x600")
a = App(s, "small")
whole(a, "1024x600 screen", 1024, 600)
a.shot("small-screen")
a.quit()
s.close()

# A dense screen: the window is sized in logical pixels.
s = Screen("3840x2160", dpi=192)
a = App(s, "dense")
whole(a, "3840x2160 at 192 dpi", 3840, 2160)
if a.geometry()[3] < 1080:
    fail(f"at 192 dpi the window is only {a.geometry()[3]} high")
a.quit()
s.close()

# A desktop screen: maximised, full screen, resized; then an advert at 1600 x 600.
s = Screen("1920x1080")
a = App(s, "desktop")
_, _, w0, h0 = a.geometry()
points = canvas_points(f"{w0}x{h0}")
whole(a, "as opened", 1920, 1080)
menu_round_trip(a, "as-opened", points)
steps = [("maximised", ["wmctrl", "-i", "-r", a.wid, "-b", "add,maximized_vert,maximized_horz"]),
         ("full-screen", ["wmctrl", "-i", "-r", a.wid, "-b", "add,fullscreen"])]
for label, cmd in steps:
    before = a.view_port()
    s.run(*cmd)
    wait_for(lambda: a.view_port() != before)
    time.sleep(0.5)
    whole(a, label, 1920, 1080)
    a.shot(label)
    menu_round_trip(a, label, points)
s.run("wmctrl", "-i", "-r", a.wid, "-b", "remove,fullscreen")
s.run("wmctrl", "-i", "-r", a.wid, "-b", "remove,maximized_vert,maximized_horz")
time.sleep(0.8)
for size in ("500x1000", "762x816", "1600x600"):
    w, h = size.split("x")
    s.run("xdotool", "windowsize", a.wid, w, h)
    s.run("xdotool", "windowmove", a.wid, "0", "30")
    wait_for(lambda: a.view_port()[4:] == (int(w), int(h)))
    time.sleep(0.5)
    whole(a, size, 1920, 1080)
    a.shot("resized-" + size)
    menu_round_trip(a, size, points)
# Smaller than the texts allow: the window stops at its minimum size, then back to 1600 x 600.
s.run("xdotool", "windowsize", a.wid, "200", "300")
time.sleep(1.0)
_, _, w, h = a.geometry()
if w < 304 or h < 540:
    fail(f"the window shrank to {w}x{h}, below its minimum of 304x540")
print(f"asked for 200x300: the window stays {w}x{h}")
s.run("xdotool", "windowsize", a.wid, "1600", "600")
wait_for(lambda: a.view_port()[4:] == (1600, 600))
time.sleep(0.5)
# At 1600 x 600: a name test whose result waits for an advert; its close control closes it.
a.click(points[0], 0)
time.sleep(1.6)
for field, text in ((points[3], "Romeo"), (points[4], "Juliet")):
    a.click(field, 0)
    time.sleep(0.3)
    s.run("xdotool", "type", "--delay", "30", text)
a.click(points[2], 0)
if not wait_for(lambda: "Interstitial Did Show" in a.logged(), 15):
    fail("1600x600: no advert came before the result")
time.sleep(0.5)
a.shot("advert-1600x600")
a.click((720 - 130 + 50, 30 + 50), 0)
if not wait_for(lambda: "Interstitial Did Hide" in a.logged()):
    fail("1600x600: a click on the advert's close control did not close it")
time.sleep(4)
a.shot("result-1600x600")
# Escape is the Back key: it ends the app.
status = a.quit()
if status != 0:
    fail(f"Escape did not end the app (status {status})")
s.close()

# Launched in full screen on a landscape screen: the portrait canvas in its middle.
s = Screen("1920x1080")
a = App(s, "fullscreen-launch", "--fullscreen")
whole(a, "--fullscreen", 1920, 1080)
a.shot("fullscreen-launch")
menu_round_trip(a, "fullscreen-launch", canvas_points("1920x1080"))
a.quit()
s.close()

sys.exit(1 if failures else 0)
