// Browser tests of the web build: build/web served on loopback, driven in Debian's Chromium
// (headless, SwiftShader WebGL) with real touch events and typed text, at a phone and a tablet
// viewport. Screenshots go to out/web/. The desktop program (build/release) gives the
// positions to tap and the percentages to expect, from its own dumps at the same size.
//
// Every test has a server of its own (a fresh origin: no service worker, cache or storage of
// another test) and a browser context of its own, both closed when it ends, passed or not. A
// test waits for what it checks: the app's log, what the page shows (the display tree), and the
// device's state (turns of the loop, frames, foreground, pending work); never for a fixed time.
//
//   node tests/web/run.mjs [--only TEXT] [--figures]     (scripts/web must have built build/web)
import { spawn, spawnSync } from "node:child_process";
import fs from "node:fs";
import http from "node:http";
import os from "node:os";
import path from "node:path";
import zlib from "node:zlib";
import { fileURLToPath } from "node:url";
import puppeteer from "puppeteer-core";

import { holdingProxy } from "./proxy.mjs";

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../..");
const site = path.join(root, "build/web");
const desktop = path.join(root, "build/release/app/cupidore");
const outDir = path.join(root, "out/web");
const pictures = path.join(root, "tests/data/pictures");
const chromium = process.env.CUPIDORE_CHROMIUM || "/usr/bin/chromium";
fs.mkdirSync(outDir, { recursive: true });

const PHONE = { width: 412, height: 915, deviceScaleFactor: 2.625, isMobile: true, hasTouch: true };
const TABLET = { width: 768, height: 1024, deviceScaleFactor: 2, isMobile: true, hasTouch: true };

// How long a condition may take before the test fails: the first load (compiling the wasm)
// and a step of the app on a slow machine. Bounds for failing, never pauses.
const LOAD = 180000;
const STEP = 60000;

class Failure extends Error {}
function check(cond, what) {
  if (!cond) throw new Failure(what);
}

// Polls `fn` until it gives a truthy value, which it returns; fails with `what` (a text, or a
// function giving one) after `timeout` ms.
async function until(what, fn, timeout = STEP, every = 50) {
  const end = Date.now() + timeout;
  for (;;) {
    const v = await fn();
    if (v) return v;
    if (Date.now() > end)
      throw new Failure(`${typeof what === "function" ? await what() : what} (waited ${timeout} ms)`);
    await new Promise((r) => setTimeout(r, every));
  }
}

// ---- the server and the browser -------------------------------------------------------------

// Serves `dir` on a free loopback port; every request's path is kept in `requests`.
async function serve(dir = site) {
  const server = spawn("python3", [path.join(root, "platform/device/web/page/serve.py"), dir, "0"],
    { stdio: ["ignore", "pipe", "inherit"], env: { ...process.env, CUPIDORE_SERVE_LOG: "" } });
  const url = await new Promise((resolve, reject) => {
    server.stdout.once("data", (d) => resolve(d.toString().trim().split("\n")[0]));
    server.once("exit", (code) => reject(new Error(`the server stopped (${code})`)));
  });
  const stop = () => new Promise((resolve) => {
    if (server.exitCode !== null || server.signalCode !== null) return resolve();
    server.once("exit", resolve);
    server.kill();
  });
  return { url, stop };
}

// A copy of the site (links to its files) with some files changed: `changes` maps a file name
// to its new content, or to null for a file that is missing.
function variantSite(changes) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), "cupidore-site-"));
  for (const name of fs.readdirSync(site)) fs.symlinkSync(path.join(site, name), path.join(dir, name));
  for (const [name, content] of Object.entries(changes)) {
    for (const f of [name, name + ".br"]) fs.rmSync(path.join(dir, f), { force: true });
    if (content !== null) fs.writeFileSync(path.join(dir, name), content);
  }
  return dir;
}

async function launch(args = []) {
  return puppeteer.launch({
    executablePath: chromium,
    headless: true,
    protocolTimeout: LOAD,
    args: ["--no-sandbox", "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
      "--disable-gpu-sandbox", "--no-first-run", "--disable-background-networking", ...args],
  });
}

// ---- the page ---------------------------------------------------------------------------------

// A fresh page of `context` at `viewport`, keeping the page's console in page.log.
async function newPage(context, viewport) {
  const page = await context.newPage();
  await page.emulate({ viewport, userAgent: await context.browser().userAgent() });
  watch(page);
  return page;
}
function watch(page) {
  if (page.log) return page;
  page.log = [];
  page.on("console", (m) => page.log.push(m.text()));
  page.on("pageerror", (e) => page.log.push("pageerror: " + e.message));
  return page;
}

// Opens the app (in `page`, else a fresh page) and resolves once the main menu is up and at
// rest, ready for a touch.
async function openApp(context, url, viewport, page) {
  page = page ? watch(page) : await newPage(context, viewport);
  if (page.viewport()?.width !== viewport.width)
    await page.emulate({ viewport, userAgent: await context.browser().userAgent() });
  await page.goto(url, { waitUntil: "domcontentloaded" });
  await menuUp(page);
  return page;
}
async function menuUp(page, from = 0) {
  await waitLog(page, "entered to mainmenu", LOAD, from);
  await ready(page, "nameBtn");
  // The still of the menu over the canvas has faded out.
  await until(() => "the poster stays over the menu", () => page.evaluate(() => {
    const poster = document.getElementById("poster");
    return !poster || getComputedStyle(poster).display === "none";
  }), STEP);
}

const lastLines = (page) => "; last lines:\n  " + page.log.slice(-8).join("\n  ");
// Resolves once a log line from index `from` on contains `text`.
async function waitLog(page, text, timeout = STEP, from = 0) {
  await until(() => `no log line "${text}"` + lastLines(page),
    () => page.log.slice(from).some((l) => l.includes(text)), timeout);
}

// The display tree, in the desktop driver's dump format.
async function dump(page) {
  const text = await page.evaluate(() => UTF8ToString(Module._pf_web_dump()));
  return text.split("\n").filter(Boolean).map((l) => JSON.parse(l));
}
// The device's state: turns of the loop, frames drawn, active, settled (no work under way).
async function state(page) {
  return page.evaluate(() => {
    try {
      return JSON.parse(UTF8ToString(Module._pf_web_state()));
    } catch (e) {
      return { turns: 0, frames: 0 };  // the program is not running yet
    }
  });
}
// Resolves once the loop has run `n` more turns: what was given to the page before it (a
// touch, a key) has been taken by the app.
async function turns(page, n = 2) {
  const at = (await state(page)).turns;
  await until(`the app's loop did not turn ${n} times`, async () => (await state(page)).turns >= at + n);
}

const visible = (o) => o.visible && o.alpha > 0.01;
async function findNamed(page, name) {
  return (await dump(page)).filter((o) => o.name === name && o.visible).pop();
}
async function texts(page) {
  return (await dump(page)).filter((o) => visible(o) && o.text).map((o) => o.text);
}
async function waitText(page, text, timeout = STEP) {
  await until(async () => `no visible text "${text}"; showing: ` + JSON.stringify(await texts(page)),
    async () => (await texts(page)).includes(text), timeout);
}

// The named object once it can take a touch: shown whole, not under a screen transition, and
// at the same place in two looks at the tree in a row (no tween is moving it).
async function ready(page, name, timeout = STEP) {
  let prev = null;
  return until(`${name} never came to rest, shown and uncovered` + lastLines(page), async () => {
    const d = await dump(page);
    const o = d.filter((x) => x.name === name && x.visible).pop();
    const covered = d.some((x) => (x.name === "circleTransition" || x.name === "screenChangeStill") &&
      x.visible);
    // Its screen faded in whole (hit areas are themselves transparent).
    const parent = o && d.find((x) => x.path === o.path.slice(0, o.path.lastIndexOf("/")));
    const key = o && !covered && (!parent || parent.alpha > 0.99) ? [o.x, o.y, o.w, o.h].join() : null;
    const still = key !== null && key === prev;
    prev = key;
    return still && o;
  }, timeout, 100);
}

// A real touch at the centre of the named object (canvas units to CSS pixels), once it can
// take it; resolves when the app has taken it.
async function tap(page, name) {
  const o = await ready(page, name);
  const scale = await page.evaluate(() => window.innerWidth / 720);
  await page.touchscreen.tap((o.x + o.w / 2) * scale, (o.y + o.h / 2) * scale);
  await turns(page);
}

// Typed text, once the page's input has the focus (the on-screen keyboard's), and shown.
async function typeInto(page, field, text) {
  await tap(page, field);
  await page.waitForFunction(() => document.activeElement && document.activeElement.id === "text-input",
    { timeout: STEP }).catch(() => {
    throw new Failure(`a tap on ${field} does not focus the page's input (no on-screen keyboard)`);
  });
  await page.keyboard.type(text, { delay: 30 });
  await waitText(page, text);
}

// Presses Test and resolves at the result, closing the interstitial if one comes (every
// second request as shipped). Returns whether one came.
async function runTest(page, onAdvert, every = 200) {
  await tap(page, "_testBtn");
  await waitText(page, "Analysing");
  let closedAd = false;
  await until(async () => "no result; showing: " + JSON.stringify(await texts(page)), async () => {
    const d = await dump(page);
    if (d.some((o) => visible(o) && o.text === "Again")) return true;
    if (!closedAd && d.some((o) => o.name === "testAdClose" && o.visible)) {
      if (onAdvert) await onAdvert();
      await tap(page, "testAdClose");
      closedAd = true;
    }
    return false;
  }, STEP, every);
  return closedAd;
}

async function shot(page, name) {
  await page.screenshot({ path: path.join(outDir, name) });
}

// ---- the desktop's answers ----------------------------------------------------------------------

// The desktop app's name-test result for the same names at the same device size.
function desktopNameResult(viewport, yours, theirs) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), "cupidore-web-"));
  const w = Math.round(viewport.width * viewport.deviceScaleFactor);
  const h = Math.round(viewport.height * viewport.deviceScaleFactor);
  fs.writeFileSync(path.join(dir, "s.script"), [
    "settle", "ads heyzap interstitial nofill", "tap nameBtn", "wait 1.1",
    "tap _yourNameArea", `type ${yours}`, "tap _theirNameArea", `type ${theirs}`,
    "tap _testBtn", "wait 9", "dump result.jsonl", ""].join("\n"));
  const r = spawnSync(desktop, ["--headless", "--size", `${w}x${h}`, "--script",
    path.join(dir, "s.script"), "--out", dir, "--data", path.join(dir, "data")],
    { encoding: "utf8", env: { ...process.env, SDL_VIDEODRIVER: "dummy" } });
  check(r.status === 0, "the desktop run failed: " + r.stderr);
  const objs = fs.readFileSync(path.join(dir, "result.jsonl"), "utf8").split("\n")
    .filter(Boolean).map((l) => JSON.parse(l));
  fs.rmSync(dir, { recursive: true, force: true });
  return objs.find((o) => o.name === "_percTf").text;
}

// ---- the tests ------------------------------------------------------------------------------------

const tests = [];
const test = (name, fn) => tests.push({ name, fn });

for (const [label, viewport] of [["phone", PHONE], ["tablet", TABLET]]) {
  test(`${label}: loads under a still of the menu (the app's "Loading..." beneath), then the menu with its banner, filling the viewport`,
    async ({ context, url, defer }) => {
      // The menu's pictures are held back, as a slow link would, until the app has drawn.
      const proxy = await holdingProxy(url, (p) => /^\/permanentassets-0\./.test(p));
      defer(proxy.close);
      const page = await newPage(context, viewport);
      await page.evaluateOnNewDocument(() => {
        window.largestPaints = [];
        new PerformanceObserver((list) => {
          for (const e of list.getEntries()) window.largestPaints.push(e.element && e.element.id);
        }).observe({ type: "largest-contentful-paint", buffered: true });
      });
      await page.goto(proxy.url, { waitUntil: "domcontentloaded" });
      // The app's own loading text, before the pictures are in.
      await until(async () => "no Loading... before the menu; showing: " + JSON.stringify(await texts(page)),
        async () => (await state(page)).frames > 0 && (await texts(page)).includes("Loading..."), LOAD, 20);
      check(!page.log.some((l) => l.includes("entered to mainmenu")), "the menu came before Loading... showed");
      // Meanwhile the still of the menu stays over it: it was the page's first large paint.
      const poster = () => page.evaluate(() => {
        const img = document.getElementById("poster");
        return { lcp: window.largestPaints, natural: img.naturalWidth, display: getComputedStyle(img).display,
          opacity: getComputedStyle(img).opacity };
      });
      const before = await poster();
      check(before.lcp.includes("poster") && before.natural > 0,
        "the poster was not the largest paint: " + JSON.stringify(before));
      check(before.display !== "none" && before.opacity === "1", "the poster left before the menu: " + JSON.stringify(before));
      await shot(page, `${label}-01-loading.png`);
      proxy.release();
      await menuUp(page);
      await waitText(page, "Pick your test");
      await waitText(page, "TEST AD · AdMob banner");
      check(!(await texts(page)).includes("Loading..."), "Loading... stays over the menu");
      await shot(page, `${label}-02-menu.png`);
      const geo = await page.evaluate(() => {
        const c = document.getElementById("canvas"), r = c.getBoundingClientRect();
        return { iw: innerWidth, ih: innerHeight, dpr: devicePixelRatio, cw: c.width, ch: c.height,
          rw: r.width, rh: r.height, rx: r.x, ry: r.y,
          sw: document.documentElement.scrollWidth, sh: document.documentElement.scrollHeight,
          text: document.body.innerText.trim() };
      });
      check(geo.rx === 0 && geo.ry === 0 && Math.abs(geo.rw - geo.iw) < 1 && Math.abs(geo.rh - geo.ih) < 1,
        "the canvas does not fill the viewport: " + JSON.stringify(geo));
      check(Math.abs(geo.cw - geo.iw * geo.dpr) <= 1 && Math.abs(geo.ch - geo.ih * geo.dpr) <= 1,
        "the canvas is not at the device's pixel ratio: " + JSON.stringify(geo));
      check(geo.sw <= geo.iw && geo.sh <= geo.ih, "the page scrolls: " + JSON.stringify(geo));
      check(geo.text === "", "the page shows more than the app: " + geo.text);
    });

  test(`${label}: the name test by touch and typed text gives the desktop's percentage`,
    async ({ context, url }) => {
      const page = await openApp(context, url, viewport);
      const fontRequests = [];
      page.on("request", (r) => { if (r.url().includes("/fonts/")) fontRequests.push(r.url()); });
      const [yours, theirs] = label === "phone" ? ["abc", "abd"] : ["Zoë", "Ωμέγα"];
      await tap(page, "nameBtn");
      await waitText(page, "Your name");
      await typeInto(page, "_yourNameArea", yours);
      await typeInto(page, "_theirNameArea", theirs);
      const typed = await texts(page);
      check(typed.includes(yours) && typed.includes(theirs), "typed names not shown: " + JSON.stringify(typed));
      await shot(page, `${label}-03-names.png`);
      await runTest(page, () => shot(page, `${label}-04-interstitial.png`));
      const d = await dump(page);
      const perc = d.find((o) => o.name === "_percTf" && o.visible);
      const comment = d.find((o) => o.name === "_commentTf" && o.visible);
      await shot(page, `${label}-05-result.png`);
      const expected = desktopNameResult(viewport, yours, theirs);
      check(perc && perc.text === expected, `web ${perc && perc.text} but desktop ${expected}`);
      check(comment && comment.text.length > 0, "no comment with the result");
      if (label === "tablet") {
        check(fontRequests.length > 0, "no fallback font fetched for Greek letters");
      } else {
        check(fontRequests.length === 0, "fonts fetched for plain Latin names: " + fontRequests);
      }
    });
}

test("phone: a palm test with two pictures through the file input, and a bad picture refused",
  async ({ context, url }) => {
    const page = await openApp(context, url, PHONE);
    await tap(page, "palmBtn");
    await waitText(page, "Your photo");
    const pick = async (slot, file) => {
      await tap(page, slot);
      await waitText(page, "Gallery");
      const [chooser] = await Promise.all([page.waitForFileChooser({ timeout: STEP }),
        tap(page, "galleryBtn")]);
      await chooser.accept([path.join(pictures, file)]);
    };
    const slotPictures = async () => (await dump(page)).filter((o) => visible(o) &&
      o.type === "Image" && !o.picture && o.path.includes("Palm"));
    const settled = () => until("the app never settled", async () => (await state(page)).settled);
    // An undecodable file is refused and the slot stays empty.
    await pick("_leftPalmNode", "not-a-picture.jpg");
    await waitLog(page, "PictureIntake: cannot use");
    await settled();
    check((await slotPictures()).length === 0, "an undecodable file filled a slot");
    check(!page.log.some((l) => l.startsWith("pageerror")), "the page failed: " + page.log);
    // A dismissed picker is a cancel.
    await tap(page, "_leftPalmNode");
    await waitText(page, "Gallery");
    const [chooser] = await Promise.all([page.waitForFileChooser({ timeout: STEP }),
      tap(page, "galleryBtn")]);
    await chooser.cancel();
    await waitLog(page, "Gallery: the pick was cancelled");
    // Two pictures, one turned by its EXIF orientation.
    await pick("_leftPalmNode", "orientation-6.jpg");
    await until("the first picture is not in its slot", async () => (await slotPictures()).length >= 1);
    await pick("_rightPalmNode", "orientation-1.jpg");
    await until(async () => "the pictures are not in their slots: " + (await slotPictures()).length,
      async () => (await slotPictures()).length >= 2);
    await shot(page, "phone-06-palm-pictures.png");
    await runTest(page);
    await shot(page, "phone-07-palm-result.png");
  });

test("phone: hiding the page pauses the app, showing it resumes", async ({ context, url }) => {
  const page = await openApp(context, url, PHONE);
  const cdp = await page.createCDPSession();
  // The background keeps changing colour: frames are drawn while shown.
  const shown = await state(page);
  await until("no frames drawn while shown", async () => (await state(page)).frames > shown.frames);
  await cdp.send("Emulation.setFocusEmulationEnabled", { enabled: false });
  const other = await context.newPage();
  await other.bringToFront();
  await page.waitForFunction(() => document.visibilityState === "hidden", { timeout: STEP });
  await until("the app stays in the foreground while hidden", async () => !(await state(page)).active);
  const atHide = await state(page);
  // Hidden for a second of the page's own clock: the app draws nothing and runs no logic.
  const t = await page.evaluate(() => performance.now());
  await until("the page's clock stood still", async () =>
    (await page.evaluate(() => performance.now())) > t + 1000);
  const whileHidden = await state(page);
  check(whileHidden.frames === atHide.frames, `${whileHidden.frames - atHide.frames} frames drawn while hidden`);
  check(!whileHidden.active, "the app came back to the foreground while hidden");
  await page.bringToFront();
  await until("the app did not come back to the foreground", async () => (await state(page)).active);
  await until("no frames drawn after showing the page again",
    async () => (await state(page)).frames > atHide.frames);
});

// Pixels of a screenshot of the named object that stand out from its most common colour, and
// the pixels themselves (RGBA) for comparing two shots.
async function ink(page, name, inset = 0) {
  const o = await findNamed(page, name);
  check(o, `nothing named ${name} is visible`);
  const scale = await page.evaluate(() => window.innerWidth / 720);
  const b64 = await page.screenshot({ encoding: "base64",
    clip: { x: (o.x + inset) * scale, y: o.y * scale, width: (o.w - 2 * inset) * scale,
            height: o.h * scale } });
  return page.evaluate(async (src) => {
    const img = new Image();
    img.src = "data:image/png;base64," + src;
    await img.decode();
    const c = document.createElement("canvas");
    c.width = img.width; c.height = img.height;
    const g = c.getContext("2d");
    g.drawImage(img, 0, 0);
    const d = g.getImageData(0, 0, c.width, c.height).data;
    const counts = new Map();
    for (let i = 0; i < d.length; i += 4) {
      const k = (d[i] >> 4) << 8 | (d[i + 1] >> 4) << 4 | d[i + 2] >> 4;
      counts.set(k, (counts.get(k) || 0) + 1);
    }
    const bg = [...counts.entries()].sort((a, b) => b[1] - a[1])[0][0];
    let n = 0, left = c.width, right = -1;
    for (let i = 0; i < d.length; i += 4) {
      const k = (d[i] >> 4) << 8 | (d[i + 1] >> 4) << 4 | d[i + 2] >> 4;
      if (k !== bg) {
        n++;
        const x = (i / 4) % c.width;
        left = Math.min(left, x);
        right = Math.max(right, x);
      }
    }
    return { n, pixels: Array.from(d), left, right, width: c.width };
  }, b64);
}
const changed = (a, b) => a.pixels.filter((v, i) => Math.abs(v - b.pixels[i]) > 48).length;

test("phone: a name in CJK fetches its font while the page goes on drawing, then shows it",
  async ({ context, url }) => {
    const page = await newPage(context, PHONE);
    // The font's answers (a slice per range the name touches) are held back, so the time they
    // are on their way can be watched.
    await page.setBypassServiceWorker(true);
    await page.setRequestInterception(true);
    const held = [];
    let arrived = 0, released = false;
    page.on("request", (r) => {
      if (released || !r.url().includes("/fonts/NotoSansCJK")) return r.continue();
      held.push(r);
    });
    page.on("requestfinished", (r) => { if (r.url().includes("/fonts/NotoSansCJK")) arrived++; });
    await openApp(context, url, PHONE, page);
    await tap(page, "nameBtn");
    await waitText(page, "Your name");
    await typeInto(page, "_yourNameArea", "さくら 山田");
    await until("typing a CJK name fetched no CJK font", () => held.length);
    // The app goes on: its loop turns and the background keeps being drawn while the font waits.
    const atStart = await state(page);
    await until("the app stopped drawing while the font was on its way", async () => {
      const s = await state(page);
      return s.turns > atStart.turns + 30 && s.frames > atStart.frames + 10;
    });
    check(!arrived, "the held font arrived");
    check((await texts(page)).includes("さくら 山田"), "the typed name is not the field's text");
    const waiting = await ink(page, "_yourNameArea");
    await shot(page, "phone-08-cjk-waiting.png");
    released = true;
    held.forEach((r) => r.continue());
    await until("the CJK font never arrived", () => arrived >= held.length);
    // While waiting the characters draw nothing (only the caret); then the name has ink.
    let drawn = waiting;
    await until(() => `no ink of the name in its field once the font arrived (${waiting.n} waiting, ` +
      `${drawn.n} drawn)`, async () => {
      drawn = await ink(page, "_yourNameArea");
      return drawn.n > waiting.n + 200 && changed(waiting, drawn) > 200;
    }, STEP, 200);
    await shot(page, "phone-09-cjk-drawn.png");
    // Placed again for its drawn width, without the next key: the name and the caret after it
    // centred in the field (seen inside the small hearts' swing).
    let inner = null;
    await until(() => `the name sits off centre once its font arrived (ink ${inner?.left}..` +
      `${inner?.right} of ${inner?.width})`, async () => {
      inner = await ink(page, "_yourNameArea", 30);
      return Math.abs((inner.left + inner.right) / 2 - inner.width / 2) < inner.width * 0.03;
    }, STEP, 200);
  });

// A loopback collector that records every request; it answers only beacons (the browser's
// no-cors POSTs), so the app's own requests fail and its hits wait in the queue.
async function collector() {
  const got = [];
  const server = http.createServer((req, res) => {
    let body = "";
    req.on("data", (d) => { body += d; });
    req.on("end", () => {
      const beacon = req.headers["sec-fetch-mode"] === "no-cors";
      got.push({ path: req.url, beacon, body });
      res.writeHead(beacon ? 204 : 503);
      res.end();
    });
  });
  await new Promise((r) => server.listen(0, "127.0.0.1", r));
  return { got, url: `http://127.0.0.1:${server.address().port}`,
    close: () => new Promise((r) => server.close(r)) };
}

test("phone: hits waiting for the collector go by beacon when the page is hidden",
  async ({ context, url, defer }) => {
    const col = await collector();
    defer(col.close);
    const page = await newPage(context, PHONE);
    await page.evaluateOnNewDocument((u) => { window.cupidoreArguments = ["--analytics-url", u]; },
      col.url + "/collect");
    await openApp(context, url, PHONE, page);
    await tap(page, "nameBtn");
    await waitText(page, "Your name");
    await waitLog(page, "collector unreachable");
    check(!col.got.some((r) => r.beacon), "a beacon went while the page was shown");
    const cdp = await page.createCDPSession();
    await cdp.send("Emulation.setFocusEmulationEnabled", { enabled: false });
    const other = await context.newPage();
    await other.bringToFront();
    await until(() => "no beacon reached the collector; the log:\n  " +
      page.log.filter((l) => l.includes("Analytics")).join("\n  "), () => col.got.some((r) => r.beacon));
    const beacons = col.got.filter((r) => r.beacon);
    const hits = beacons.flatMap((r) => r.body.split("\n"));
    check(beacons.every((r) => r.path === "/batch"), "a beacon not to the batch endpoint: " +
      beacons.map((r) => r.path).join(", "));
    check(beacons.every((r) => r.body.split("\n").length <= 20 && Buffer.byteLength(r.body) <= 16384),
      "a beacon over the batch limits");
    const screens = hits.filter((h) => /(^|&)t=screenview(&|$)/.test(h) && /(^|&)qt=\d+/.test(h));
    check(screens.length >= 1, "the beacons lack the queued screen view: " + JSON.stringify(hits));
    const bare = (h) => h.replace(/&qt=\d+$/, "");
    const tried = col.got.filter((r) => !r.beacon).flatMap((r) => r.body.split("\n")).map(bare);
    const sent = hits.map(bare);
    check(tried.every((h) => sent.includes(h)), "hits the app tried to send are not in the beacons");
    await waitLog(page, "handed to the page's beacon");
    // Shown again, the next screen view goes to the collector, and nothing that went by beacon
    // goes with it.
    await page.bringToFront();
    await until("the app did not come back to the foreground", async () => (await state(page)).active);
    const before = col.got.length;
    await tap(page, "_backBtnArea");
    await until("the screen view after showing the page again never reached the collector",
      () => col.got.slice(before).some((r) => !r.beacon && /t=screenview/.test(r.body)));
    const again = col.got.slice(before).flatMap((r) => r.body.split("\n")).map(bare)
      .filter((h) => sent.includes(h));
    check(again.length === 0, `${again.length} hit(s) sent again after the beacon`);
  });

// A loopback host of one answer, open to other origins (as a configuration host is).
async function answering(body) {
  const server = http.createServer((req, res) => {
    res.writeHead(req.method === "OPTIONS" ? 204 : 200, { "Access-Control-Allow-Origin": "*",
      "Access-Control-Allow-Headers": "*", "Content-Type": "application/json" });
    res.end(req.method === "OPTIONS" ? "" : body);
  });
  await new Promise((r) => server.listen(0, "127.0.0.1", r));
  return { url: `http://127.0.0.1:${server.address().port}/config.json`,
    close: () => new Promise((r) => server.close(r)) };
}

// What the browser or the network refuse, the app goes on without, and says so in the log.
for (const [what, prepare, said] of [
  ["storage the browser refuses (private mode)", async (page) => {
    await page.evaluateOnNewDocument(() => {
      Object.defineProperty(window, "indexedDB", { get: () => ({
        open() { throw new DOMException("storage refused", "SecurityError"); } }) });
    });
  }, "Files: no browser storage, the data folder is not kept"],
  ["a configuration that does not parse", async (page, host) => {
    await page.evaluateOnNewDocument((u) => { window.cupidoreArguments = ["--config-url", u]; }, host.url);
  }, "ConfigDataParserCompleteHandlerError:1-1"],
]) {
  test(`phone: with ${what} the app runs on`, async ({ context, url, defer }) => {
    const host = await answering('{"adverts": [ {"location": "gameStart", ');
    defer(host.close);
    const page = await newPage(context, PHONE);
    await prepare(page, host);
    await openApp(context, url, PHONE, page);
    await waitLog(page, said);
    await waitText(page, "Pick your test");
    await tap(page, "nameBtn");
    await waitText(page, "Your name");
    check(!page.log.some((l) => l.startsWith("pageerror")), "the page threw: " +
      page.log.filter((l) => l.startsWith("pageerror")).join("; "));
  });
}

// The page's start runs in steps, each in a task of its own; the app's own start-up still logs
// in the desktop's order (the desktop runs each step where it is asked for).
test("phone: the start in steps keeps the desktop's order of start-up lines", async ({ context, url }) => {
  const page = await openApp(context, url, PHONE);
  // The canvas's view port first, then the screen's once the root is announced.
  const order = [/^LANGUAGE MODEL BOOTSTRAP/, /^View port: 0 0 720 /, /^GAME UI GET TEXTURE SET/,
    /^AssetStore: loading /, /^main menu med/, /^Screen changed to -> ScreenList_MainMenu/,
    /^View port: 0 0 (?!720 )/, /^entered to mainmenu/];
  const at = order.map((re) => page.log.findIndex((l) => re.test(l)));
  check(at.every((i, k) => i >= 0 && (k === 0 || i > at[k - 1])),
    "start-up lines out of order: " + JSON.stringify(order.map((re, k) => [String(re), at[k]])));
});

test("phone: browser Back ends the app as the Back key does", async ({ context, url }) => {
  const page = watch(await context.newPage());
  await page.goto(url + "icon-192.png");  // a page before the app
  await openApp(context, url, PHONE, page);
  await page.touchscreen.tap(200, 500);  // the user has touched the app: Back is armed
  await page.waitForFunction(() => history.state && history.state.cupidore, { timeout: STEP });
  await page.evaluate(() => history.back());
  await page.waitForFunction(() => location.pathname.endsWith("icon-192.png"), { timeout: STEP });
  // Escape is the Back key too: back to the page before (this tab's blank page), or, had there
  // been none, a plain end screen.
  const page2 = await openApp(context, url, PHONE);
  await page2.keyboard.press("Escape");
  await page2.waitForFunction(() => location.href === "about:blank" ||
    document.getElementById("message").style.display === "flex", { timeout: STEP });
});

// The language from the browser's languages, and the address's lang parameter over them.
for (const [what, query, languages, code, menuText, loading] of [
  ["the browser's pt-BR", "", ["pt-BR", "en"], "pt", "Escolha seu teste", "Carregando..."],
  ["zh-TW, which has no table", "", ["zh-TW"], "us", "Pick your test", "Loading..."],
  ["?lang=ja over the browser's pt-BR", "?lang=ja", ["pt-BR"], "ja", "占いを選んでね", "読み込み中..."],
]) {
  test(`phone: ${what} gives the ${code} texts`, async ({ context, url }) => {
    const page = await newPage(context, PHONE);
    await page.evaluateOnNewDocument((l) => {
      Object.defineProperty(navigator, "languages", { get: () => l });
    }, languages);
    await page.goto(url + query, { waitUntil: "domcontentloaded" });
    await waitLog(page, "LANGUAGE MODEL BOOTSTRAP", LOAD);
    const early = await texts(page);
    await waitLog(page, "entered to mainmenu", LOAD);
    check(early.includes(loading), `no ${loading} at start: ` + JSON.stringify(early));
    check(page.log.some((l) => l.includes(`Language: ${code} (`)), "the log does not name " + code);
    await waitText(page, menuText);
    await shot(page, `phone-lang-${code}.png`);
  });
}

test("a browser without WebGL gets a clear message, not a blank page", async ({ url, defer }) => {
  const bare = await puppeteer.launch({ executablePath: chromium, headless: true,
    args: ["--no-sandbox", "--disable-3d-apis", "--disable-webgl", "--no-first-run"] });
  defer(() => bare.close());
  const page = await bare.newPage();
  await page.emulate({ viewport: PHONE, userAgent: await bare.userAgent() });
  await page.goto(url, { waitUntil: "load" });
  const text = await until(async () => "no message without WebGL: " +
    JSON.stringify(await page.evaluate(() => document.body.innerText.trim())),
    () => page.evaluate(() => {
      const m = document.getElementById("message");
      return getComputedStyle(m).display !== "none" && m.innerText.trim();
    }));
  await shot(page, "phone-10-no-webgl.png");
  check(/WebGL/.test(text), "no word of WebGL without it: " + JSON.stringify(text));
});

// The files of the data folder as the browser keeps them (IndexedDB), by name.
const storedData = (page) => page.evaluate(() => new Promise((resolve, reject) => {
  const open = indexedDB.open("/data");
  open.onerror = () => reject(open.error);
  open.onsuccess = () => {
    const db = open.result;
    if (!db.objectStoreNames.contains("FILE_DATA")) return resolve({});
    const out = {};
    const req = db.transaction("FILE_DATA").objectStore("FILE_DATA").openCursor();
    req.onerror = () => reject(req.error);
    req.onsuccess = () => {
      const c = req.result;
      if (!c) { db.close(); return resolve(out); }
      if (c.value && c.value.contents) out[String(c.key).replace(/^\/data\//, "")] =
        new TextDecoder().decode(c.value.contents);
      c.continue();
    };
  };
}));

test("phone: rate counts and the analytics client id survive a reload; a second load works offline",
  async ({ context, url, stopServer }) => {
    const page = await openApp(context, url, PHONE);
    await waitLog(page, "apiManagerInitialised");
    const files = (d) => Object.keys(d).filter((n) => /client|rate/i.test(n));
    // What the app wrote reaches the browser's storage.
    const first = await until(async () => "the browser's storage holds: " +
      Object.keys(await storedData(page)), async () => {
      const d = await storedData(page);
      return files(d).length >= 2 && d;
    });
    // The service worker has kept every file of the app and controls the page.
    await page.waitForFunction(async () => {
      if (!navigator.serviceWorker.controller) return false;
      const kept = [];
      for (const name of await caches.keys()) kept.push(...(await (await caches.open(name)).keys()));
      return [".wasm", ".data", ".webmanifest", "/index.html"].every((end) =>
        kept.some((r) => new URL(r.url).pathname.endsWith(end)));
    }, { timeout: STEP, polling: 200 });
    // Offline for real: the server is gone for the second load, in a new tab.
    await stopServer();
    await page.close();
    const again = await openApp(context, url, PHONE);
    await waitLog(again, "apiManagerInitialised");
    const idFile = Object.keys(first).find((n) => /client/i.test(n));
    const rateFile = Object.keys(first).find((n) => /rate/i.test(n));
    const second = await until("the rate counts did not move on: " + rateFile, async () => {
      const d = await storedData(again);
      return d[rateFile] !== first[rateFile] && d;
    });
    await shot(again, "phone-09-offline-reload.png");
    check(idFile && first[idFile] === second[idFile], "the client id changed: " + idFile);
  });

test("phone: five reloads in a row each reach the menu, and Back then still leaves the app",
  async ({ context, url }) => {
    const page = watch(await context.newPage());
    await page.goto(url + "icon-192.png");  // a page before the app
    await openApp(context, url, PHONE, page);
    for (let i = 1; i <= 5; ++i) {
      // Every other time the user has touched the app first (Back armed, a history entry of
      // ours that the reload keeps); the reload comes as soon as the menu shows.
      if (i % 2) {
        await page.touchscreen.tap(200, 500);
        await page.waitForFunction(() => history.state && history.state.cupidore, { timeout: STEP });
      }
      const from = page.log.length;
      await page.reload({ waitUntil: "domcontentloaded" });
      await until(`reload ${i} left the app for ${page.url()}`, async () => {
        check(page.url() === url, `reload ${i} left the app for ${page.url()}`);
        return page.log.slice(from).some((l) => l.includes("entered to mainmenu"));
      }, LOAD);
      await menuUp(page, from);
    }
    await shot(page, "phone-11-after-reloads.png");
    await page.touchscreen.tap(200, 500);
    await turns(page);
    await page.evaluate(() => history.back());
    await page.waitForFunction(() => location.pathname.endsWith("icon-192.png"), { timeout: STEP })
      .catch(() => { throw new Failure("Back after the reloads did not leave the app: " + page.url()); });
  });

test("phone: a reload while offline reaches the menu", async ({ context, url, stopServer }) => {
  if (!fs.existsSync(path.join(site, "sw.js")))
    return "skipped: this build has no service worker, which a reload offline needs";
  const page = await openApp(context, url, PHONE);
  await page.waitForFunction(() => !!navigator.serviceWorker.controller, { timeout: STEP, polling: 200 })
    .catch(() => { throw new Failure("no service worker controls the page"); });
  await stopServer();
  const from = page.log.length;
  await page.reload({ waitUntil: "domcontentloaded" });
  await menuUp(page, from);
  await waitText(page, "Pick your test");
  await shot(page, "phone-12-offline-reload.png");
});

// A file the server lacks, or one cut short: the user reads why and can try again, and the
// retry works once the file is back.
// The build names the program's files by their content: cupidore.js is cupidore.HASH.js.
const hashedName = (f) => {
  const [stem, ext] = [f.slice(0, f.lastIndexOf(".")), f.slice(f.lastIndexOf(".") + 1)];
  const re = new RegExp(`^${stem}\\.[0-9a-f]{10}\\.${ext}$`);
  return fs.readdirSync(site).find((n) => re.test(n)) || f;
};
const program = (f) => fs.readFileSync(path.join(site, hashedName(f)));
// `late`: the file comes only once the app has drawn (its Loading...), as on a slow link.
for (const [what, plain, broken, late] of [
  ["the data file missing", "cupidore.data", null],
  ["a truncated wasm", "cupidore.wasm", () => program("cupidore.wasm").subarray(0, 100000)],
  ["a truncated data file", "cupidore.data", () => program("cupidore.data").subarray(0, 60000)],
  ["the menu's pictures missing", "permanentassets-0.data", null],
  ["the menu's pictures cut short, late", "permanentassets-0.data",
    () => program("permanentassets-0.data").subarray(0, 100000), true],
  ["the program missing", "cupidore.js", null],
]) {
  const file = hashedName(plain);
  test(`phone: with ${what} the page says so and offers a retry that works`, async ({ context, serveSite, defer }) => {
    const dir = variantSite({ [file]: broken && broken() });
    const served = await serveSite(dir);
    const proxy = late ? await holdingProxy(served, (p) => p === "/" + file) : null;
    if (proxy) defer(proxy.close);
    const url = proxy ? proxy.url : served;
    try {
      const page = await newPage(context, PHONE);
      await page.goto(url, { waitUntil: "domcontentloaded" });
      if (late) {
        await until("the app drew nothing while the file was held", async () => (await state(page)).frames > 0, LOAD);
        proxy.release();
      }
      const shown = () => page.evaluate(() => {
        const m = document.getElementById("message"), b = document.getElementById("retry");
        return { message: getComputedStyle(m).display !== "none" ? m.innerText : "",
          retry: getComputedStyle(b).display !== "none" };
      });
      const told = await until(async () => "no message for the user: " + JSON.stringify(await shown()) +
        lastLines(page), async () => {
        const m = await shown();
        return m.message && m.retry && m;
      }, LOAD);
      check(/could not be loaded/.test(told.message), "the message is not for users: " + told.message);
      await shot(page, `phone-13-${plain}-${broken ? "truncated" : "missing"}.png`);
      // The file is back: the button loads the page again, and the app starts.
      for (const f of [file, file + ".br"]) fs.rmSync(path.join(dir, f), { force: true });
      for (const f of [file, file + ".br"])
        if (fs.existsSync(path.join(site, f))) fs.symlinkSync(path.join(site, f), path.join(dir, f));
      const from = page.log.length;
      await page.tap("#retry");
      await menuUp(page, from);
      // And the next plain load too: the browser kept the good copy, not the broken one.
      const next = page.log.length;
      await page.reload({ waitUntil: "domcontentloaded" });
      await menuUp(page, next);
    } finally {
      fs.rmSync(dir, { recursive: true, force: true });
    }
  });
}

// Lighthouse (mobile, its own throttling) on the served build, in Debian's Chromium. Its
// performance score varies from run to run by several points, and with the host's speed of the
// moment: with CUPIDORE_LIGHTHOUSE_PERF=1 its goal is held too, and a build passes when one of
// up to three runs reaches every goal, on a host that Lighthouse's mobile throttling suits: one
// at least as fast as it is calibrated for (its benchmark index of 1000, below which Lighthouse
// itself warns that the score is not to be trusted), with 4 cores or more (the browser draws
// WebGL on the CPU here, and the page's threads would otherwise share the page's core with it,
// which no phone does). Otherwise the score is printed and not held against the build.
test("Lighthouse: accessibility, best practices and SEO (and performance, when held) reach their goals",
  async ({ url, defer }) => {
    const { default: lighthouse } = await import("lighthouse");
    const chrome = await launch();
    defer(() => chrome.close());
    const port = Number(new URL(chrome.wsEndpoint()).port);
    const goals = { performance: 0.9, accessibility: 1, "best-practices": 1, seo: 1 };
    const failing = (lhr, c) => lhr.categories[c].auditRefs.map((r) => lhr.audits[r.id])
      .filter((a) => a.score !== null && a.score < 1 && a.scoreDisplayMode !== "informative" &&
        a.scoreDisplayMode !== "manual" && a.scoreDisplayMode !== "notApplicable")
      .map((a) => `${a.id} (${a.displayValue || a.score})`);
    const cores = os.availableParallelism ? os.availableParallelism() : os.cpus().length;
    let below = [];
    for (let attempt = 1; attempt <= 3; ++attempt) {
      const run = await lighthouse(url, { port, output: "json", logLevel: "error",
        onlyCategories: Object.keys(goals) });
      fs.writeFileSync(path.join(outDir, "lighthouse.json"), run.report);
      const lhr = run.lhr;
      const index = lhr.environment?.benchmarkIndex ?? 0;
      const perfHeld = process.env.CUPIDORE_LIGHTHOUSE_PERF === "1" && index >= 1000 && cores >= 4;
      const gated = Object.keys(goals).filter((c) => c !== "performance" || perfHeld);
      const scores = Object.fromEntries(Object.keys(goals).map((c) => [c, lhr.categories[c]?.score]));
      console.log(`      Lighthouse ${lhr.lighthouseVersion}, run ${attempt}: ` + Object.entries(scores)
        .map(([c, v]) => `${c} ${v === null || v === undefined ? "none" : Math.round(v * 100)}`).join(", ") +
        ` (host: benchmark index ${Math.round(index)}, ${cores} cores${perfHeld ? "" : "; performance not gated"})`);
      below = gated.filter((c) => !(scores[c] >= goals[c]))
        .map((c) => `${c} ${scores[c]} < ${goals[c]}: ` + failing(lhr, c).join(", "));
      if (below.length === 0) break;
    }
    check(below.length === 0, below.join("; "));
  });

// ---- figures (bench/web) -------------------------------------------------------------------------

const quantile = (xs, q) => {
  const s = [...xs].sort((a, b) => a - b);
  return s.length ? s[Math.min(s.length - 1, Math.floor(q * s.length))] : NaN;
};

// One first load and one name test in Chromium, beside the desktop's start to menu, all in
// this run. Written to out/web/figures.txt.
async function figures({ browser, context, url }) {
  const lines = [];
  const say = (l) => { lines.push(l); console.log(l); };
  const page = await context.newPage();
  await page.emulate({ viewport: PHONE, userAgent: await browser.userAgent() });
  const cdp = await page.createCDPSession();
  await cdp.send("Network.enable");
  await cdp.send("Network.setCacheDisabled", { cacheDisabled: true });
  const files = new Map();
  cdp.on("Network.responseReceived", (e) => files.set(e.requestId, { url: e.response.url }));
  cdp.on("Network.loadingFinished", (e) => {
    const f = files.get(e.requestId);
    if (f) f.bytes = e.encodedDataLength;
  });
  page.log = [];
  const logAt = [];
  page.on("console", (m) => { page.log.push(m.text()); logAt.push([m.text(), Date.now()]); });
  const t0 = Date.now();
  await page.goto(url, { waitUntil: "domcontentloaded" });
  await until("no frame drawn", async () => (await state(page).catch(() => ({ frames: 0 }))).frames > 0,
    LOAD, 10);
  const firstFrame = Date.now() - t0;
  await menuUp(page);
  const toMenu = logAt.find(([t]) => t.includes("entered to mainmenu"))[1] - t0;
  // Everything the first load asked for has come.
  await until("the first load's files never all came", () => files.size > 0 &&
    [...files.values()].every((f) => f.bytes !== undefined));
  const loaded = [...files.values()].filter((f) => f.bytes !== undefined && f.url.startsWith(url));
  const total = loaded.reduce((a, f) => a + f.bytes, 0);

  // The desktop: wall time from start to the menu, headless at the same size.
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), "cupidore-web-"));
  fs.writeFileSync(path.join(dir, "s.script"), "settle\nexpect log entered to mainmenu\n");
  const runs = [];
  for (let i = 0; i < 5; ++i) {
    const d0 = process.hrtime.bigint();
    spawnSync(desktop, ["--headless", "--size", "1082x2402", "--script", path.join(dir, "s.script"),
      "--out", dir, "--data", path.join(dir, "data")]);
    runs.push(Number(process.hrtime.bigint() - d0) / 1e6);
  }
  fs.rmSync(dir, { recursive: true, force: true });

  // Frame intervals through a name test, from the page's own frame callbacks.
  // Beside them, the app's own work in each turn of its loop (Emscripten's main loop calls
  // these hooks around every turn).
  await page.evaluate(() => {
    window.__frames = [];
    window.__work = [];
    const tick = (t) => { window.__frames.push(t); requestAnimationFrame(tick); };
    requestAnimationFrame(tick);
    let began = 0;
    Module.preMainLoop = () => { began = performance.now(); };
    Module.postMainLoop = () => { window.__work.push(performance.now() - began); };
  });
  await tap(page, "nameBtn");
  await waitText(page, "Your name");
  await typeInto(page, "_yourNameArea", "abc");
  await typeInto(page, "_theirNameArea", "abd");
  // Looked at once a second only, so that reading the tree weighs little on the frames.
  await runTest(page, null, 1000);
  const stamps = await page.evaluate(() => window.__frames);
  const work = await page.evaluate(() => window.__work);
  const gaps = stamps.slice(1).map((t, i) => t - stamps[i]);
  await cdp.send("Performance.enable");
  const metrics = Object.fromEntries((await cdp.send("Performance.getMetrics")).metrics
    .map((m) => [m.name, m.value]));
  const wasmHeap = await page.evaluate(() => Module.HEAPU8.length);

  const kb = (b) => (b / 1024).toFixed(0) + " KiB";
  // The same files as a browser without Brotli gets them (gzip -6, as the server makes it).
  const fileOf = (u) => path.join(site, u.slice(url.length).split("?")[0] || "index.html");
  const gzipOnly = loaded.reduce((s, f) => s + (fs.existsSync(fileOf(f.url))
    ? zlib.gzipSync(fs.readFileSync(fileOf(f.url)), { level: 6 }).length : f.bytes), 0);
  say(`first load, compressed transfer as served to Chromium (Brotli): ${kb(total)} ` +
    `(${(total / 1e6).toFixed(2)} MB) in ${loaded.length} files`);
  for (const f of loaded.sort((a, b) => b.bytes - a.bytes))
    say(`  ${kb(f.bytes).padStart(9)}  ${f.url.slice(url.length) || "/"}`);
  say(`first load with gzip only (a browser without Brotli): ${kb(gzipOnly)} (${(gzipOnly / 1e6).toFixed(2)} MB)`);
  say("every file of build/web: gzip -6 and Brotli as served, raw (fonts/ only when a name needs one):");
  const walk = (d) => fs.readdirSync(d, { withFileTypes: true }).flatMap((e) =>
    e.isDirectory() ? walk(path.join(d, e.name)) : [path.join(d, e.name)]);
  for (const f of walk(site).filter((f) => !f.endsWith(".br")).sort()) {
    const raw = fs.readFileSync(f);
    const br = fs.existsSync(f + ".br") ? kb(fs.statSync(f + ".br").size) : "-";
    say(`  ${kb(zlib.gzipSync(raw, { level: 6 }).length).padStart(9)}  ${br.padStart(9)}  ` +
      `(${kb(raw.length).padStart(9)} raw)  ${path.relative(site, f)}`);
  }
  say(`page load to first frame: ${firstFrame} ms; to the menu: ${toMenu} ms`);
  say(`desktop (headless, same size) start to menu: median ${quantile(runs, 0.5).toFixed(0)} ms of 5 runs`);
  say(`ratio web/desktop to the menu: ${(toMenu / quantile(runs, 0.5)).toFixed(2)}`);
  say(`frame interval through a name test: median ${quantile(gaps, 0.5).toFixed(1)} ms, ` +
    `p95 ${quantile(gaps, 0.95).toFixed(1)} ms, max ${Math.max(...gaps).toFixed(1)} ms (${gaps.length} frames)`);
  say(`the app's own work per turn through it: median ${quantile(work, 0.5).toFixed(1)} ms, ` +
    `p95 ${quantile(work, 0.95).toFixed(1)} ms, max ${Math.max(...work).toFixed(1)} ms (${work.length} turns)`);
  say(`page memory: wasm heap ${kb(wasmHeap)}, JS heap ${kb(metrics.JSHeapTotalSize || 0)}`);
  fs.writeFileSync(path.join(outDir, "figures.txt"), lines.join("\n") + "\n");
}

// ---- running ----------------------------------------------------------------------------------------

// Runs a file's tests, or its figures with --figures, or those whose name holds the text after
// --only: each with a server of its own (a fresh origin) and a browser context, and what it
// opened closed when it ends, last opened first. Ends the process with the outcome.
async function runSuite(tests, figures) {
  if (!fs.existsSync(path.join(site, "index.html")) || !fs.existsSync(desktop)) {
    console.error("run scripts/web and build the desktop release first");
    process.exit(2);
  }
  const browser = await launch();
  let failed = 0;
  const only = process.argv.indexOf("--only");
  const chosen = process.argv.includes("--figures") ? [{ name: "figures", fn: figures }]
    : only > 0 ? tests.filter((t) => t.name.includes(process.argv[only + 1])) : tests;
  const started = Date.now();
  try {
    for (const t of chosen) {
      const start = Date.now();
      // What the test opened is closed when it ends, last opened first, whatever happened.
      const cleanups = [];
      const defer = (fn) => cleanups.push(fn);
      try {
        const server = await serve();
        defer(server.stop);
        const context = await browser.createBrowserContext();
        defer(() => context.close());
        const skipped = await t.fn({ browser, context, url: server.url, stopServer: server.stop, defer,
          serveSite: async (dir) => {
            const s = await serve(dir);
            defer(s.stop);
            return s.url;
          } });
        console.log(`${skipped ? "skip" : "ok  "}  ${t.name} (${((Date.now() - start) / 1000).toFixed(1)} s)` +
          (skipped ? `\n      ${skipped}` : ""));
      } catch (e) {
        failed++;
        console.log(`FAIL  ${t.name}\n      ${e instanceof Failure ? e.message : e.stack}`);
      } finally {
        for (const fn of cleanups.reverse()) await Promise.resolve().then(fn).catch(() => {});
      }
    }
  } finally {
    await browser.close();
  }
  console.log((failed ? `${failed} of ${chosen.length} failed` : `all ${chosen.length} passed`) +
    ` in ${((Date.now() - started) / 1000).toFixed(1)} s`);
  process.exit(failed ? 1 : 0);
}

// The helpers, for the other browser tests; this file's own tests run when it is run itself.
export { check, desktop, dump, Failure, findNamed, launch, LOAD, menuUp, newPage, openApp, outDir, PHONE, ready, root, runSuite, runTest, serve, shot, site, state, STEP, tap, texts, turns, typeInto, until, visible, waitLog, waitText };

if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  await runSuite(tests, figures);
}
