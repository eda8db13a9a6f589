// Browser tests of the web build: build/web served on loopback, driven in Debian's Chromium
// (headless, SwiftShader WebGL) with real touch events and typed text, at a phone and a tablet
// viewport. Screenshots go to out/web/. The desktop program (build/release) gives the
// positions to tap and the percentages to expect, from its own dumps at the same size.
//
//   node tests/web/run.mjs [--figures]     (scripts/web must have built build/web)
import { spawn, spawnSync } from "node:child_process";
import fs from "node:fs";
import http from "node:http";
import os from "node:os";
import path from "node:path";
import zlib from "node:zlib";
import { fileURLToPath } from "node:url";
import puppeteer from "puppeteer-core";

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../..");
const site = path.join(root, "build/web");
const desktop = path.join(root, "build/release/app/cupidore");
const outDir = path.join(root, "out/web");
const pictures = path.join(root, "tests/data/pictures");
const chromium = process.env.CUPIDORE_CHROMIUM || "/usr/bin/chromium";
fs.mkdirSync(outDir, { recursive: true });

const PHONE = { width: 412, height: 915, deviceScaleFactor: 2.625, isMobile: true, hasTouch: true };
const TABLET = { width: 768, height: 1024, deviceScaleFactor: 2, isMobile: true, hasTouch: true };

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
class Failure extends Error {}
function check(cond, what) {
  if (!cond) throw new Failure(what);
}

// ---- the server and the browser -------------------------------------------------------------

async function serve() {
  const server = spawn("python3", [path.join(root, "platform/device/web/page/serve.py"), site, "0"],
    { stdio: ["ignore", "pipe", "inherit"] });
  const url = await new Promise((resolve, reject) => {
    server.stdout.once("data", (d) => resolve(d.toString().trim()));
    server.once("exit", (code) => reject(new Error(`the server stopped (${code})`)));
  });
  return { server, url };
}

async function launch() {
  return puppeteer.launch({
    executablePath: chromium,
    headless: true,
    args: ["--no-sandbox", "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
      "--disable-gpu-sandbox", "--no-first-run", "--disable-background-networking"],
  });
}

// ---- the page ---------------------------------------------------------------------------------

// Opens the app in a fresh page (or `page`), collecting its log; resolves once the main menu
// is up. Returns timings in ms from navigation start.
async function openApp(context, url, viewport, page) {
  page = page || (await context.newPage());
  await page.emulate({ viewport, userAgent: await context.browser().userAgent() });
  const log = [];
  page.on("console", (m) => log.push(m.text()));
  page.on("pageerror", (e) => log.push("pageerror: " + e.message));
  page.log = log;
  await page.goto(url, { waitUntil: "domcontentloaded" });
  await waitLog(page, "entered to mainmenu", 60000);
  return page;
}

async function waitLog(page, text, timeout = 20000) {
  const end = Date.now() + timeout;
  while (Date.now() < end) {
    if (page.log.some((l) => l.includes(text))) return;
    await sleep(50);
  }
  throw new Failure(`no log line "${text}" within ${timeout} ms; last lines:\n  ` +
    page.log.slice(-8).join("\n  "));
}

// The display tree, in the desktop driver's dump format.
async function dump(page) {
  const text = await page.evaluate(() => UTF8ToString(Module._pf_web_dump()));
  return text.split("\n").filter(Boolean).map((l) => JSON.parse(l));
}

const visible = (o) => o.visible && o.alpha > 0.01;
async function findNamed(page, name) {
  return (await dump(page)).filter((o) => o.name === name && o.visible).pop();
}
async function texts(page) {
  return (await dump(page)).filter((o) => visible(o) && o.text).map((o) => o.text);
}
async function waitText(page, text, timeout = 15000) {
  const end = Date.now() + timeout;
  while (Date.now() < end) {
    if ((await texts(page)).includes(text)) return;
    await sleep(100);
  }
  throw new Failure(`no visible text "${text}" within ${timeout} ms; showing: ` +
    JSON.stringify(await texts(page)));
}

// A real touch at the centre of the named object (canvas units to CSS pixels).
async function tap(page, name) {
  const o = await findNamed(page, name);
  check(o, `nothing named ${name} is visible`);
  const scale = await page.evaluate(() => window.innerWidth / 720);
  await page.touchscreen.tap((o.x + o.w / 2) * scale, (o.y + o.h / 2) * scale);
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
  test(`${label}: loads with "Loading...", then the menu with its banner, filling the viewport`,
    async ({ browser, url }) => {
      const context = await browser.createBrowserContext();
      const page = await context.newPage();
      await page.emulate({ viewport, userAgent: await browser.userAgent() });
      page.log = [];
      page.on("console", (m) => page.log.push(m.text()));
      await page.goto(url, { waitUntil: "domcontentloaded" });
      // The app's own loading text, before the pictures are in.
      await waitLog(page, "LANGUAGE MODEL BOOTSTRAP", 60000);
      const early = await texts(page);
      await shot(page, `${label}-01-loading.png`);
      await waitLog(page, "entered to mainmenu", 60000);
      check(early.includes("Loading..."), "no Loading... before the menu: " + JSON.stringify(early));
      await waitText(page, "Pick your test");
      await waitText(page, "TEST AD · AdMob banner");
      check(!(await texts(page)).includes("Loading..."), "Loading... stays over the menu");
      await sleep(300);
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
      await context.close();
    });

  test(`${label}: the name test by touch and typed text gives the desktop's percentage`,
    async ({ browser, url }) => {
      const context = await browser.createBrowserContext();
      const page = await openApp(context, url, viewport);
      const fontRequests = [];
      page.on("request", (r) => { if (r.url().includes("/fonts/")) fontRequests.push(r.url()); });
      const [yours, theirs] = label === "phone" ? ["abc", "abd"] : ["Zoë", "Ωμέγα"];
      await tap(page, "nameBtn");
      await waitText(page, "Your name");
      await sleep(1200);
      await tap(page, "_yourNameArea");
      await sleep(200);
      check(await page.evaluate(() => document.activeElement.id === "text-input"),
        "a tap on the name field does not focus the page's input (no on-screen keyboard)");
      await page.keyboard.type(yours, { delay: 30 });
      await tap(page, "_theirNameArea");
      await sleep(200);
      await page.keyboard.type(theirs, { delay: 30 });
      await sleep(300);
      const typed = await texts(page);
      check(typed.includes(yours) && typed.includes(theirs), "typed names not shown: " + JSON.stringify(typed));
      await shot(page, `${label}-03-names.png`);
      await tap(page, "_testBtn");
      await waitText(page, "Analysing", 5000);
      // The interstitial (every second request as shipped) holds the result until closed.
      const end = Date.now() + 20000;
      let closedAd = false;
      while (Date.now() < end && !(await texts(page)).includes("Again")) {
        if (!closedAd && (await findNamed(page, "testAdClose"))) {
          await shot(page, `${label}-04-interstitial.png`);
          await tap(page, "testAdClose");
          closedAd = true;
        }
        await sleep(200);
      }
      await waitText(page, "Again", 1000);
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
      await context.close();
    });
}

test("phone: a palm test with two pictures through the file input, and a bad picture refused",
  async ({ browser, url }) => {
    const context = await browser.createBrowserContext();
    const page = await openApp(context, url, PHONE);
    await tap(page, "palmBtn");
    await waitText(page, "Your photo");
    await sleep(1200);
    const pick = async (slot, file) => {
      await tap(page, slot);
      await waitText(page, "Gallery");
      const [chooser] = await Promise.all([page.waitForFileChooser({ timeout: 5000 }),
        tap(page, "galleryBtn")]);
      await chooser.accept([path.join(pictures, file)]);
    };
    const slotPictures = async () => (await dump(page)).filter((o) => visible(o) &&
      o.type === "Image" && !o.picture && o.path.includes("Palm"));
    // An undecodable file is refused and the slot stays empty.
    await pick("_leftPalmNode", "not-a-picture.jpg");
    await sleep(1500);
    check((await slotPictures()).length === 0, "an undecodable file filled a slot");
    check(!page.log.some((l) => l.startsWith("pageerror")), "the page failed: " + page.log);
    // A dismissed picker is a cancel.
    await tap(page, "_leftPalmNode");
    await waitText(page, "Gallery");
    const [chooser] = await Promise.all([page.waitForFileChooser({ timeout: 5000 }),
      tap(page, "galleryBtn")]);
    await chooser.cancel();
    await waitLog(page, "Gallery: the pick was cancelled", 5000);
    // Two pictures, one turned by its EXIF orientation.
    await pick("_leftPalmNode", "orientation-6.jpg");
    await sleep(1500);
    await pick("_rightPalmNode", "orientation-1.jpg");
    await sleep(2000);
    const inSlots = await slotPictures();
    await shot(page, "phone-06-palm-pictures.png");
    check(inSlots.length >= 2, "the pictures are not in their slots: " + inSlots.length);
    await tap(page, "_testBtn");
    const end = Date.now() + 25000;
    while (Date.now() < end && !(await texts(page)).includes("Again")) {
      if (await findNamed(page, "testAdClose")) await tap(page, "testAdClose");
      await sleep(250);
    }
    await waitText(page, "Again", 1000);
    await shot(page, "phone-07-palm-result.png");
    await context.close();
  });

test("phone: hiding the page pauses the app, showing it resumes", async ({ browser, url }) => {
  const context = await browser.createBrowserContext();
  const page = await openApp(context, url, PHONE);
  const cdp = await page.createCDPSession();
  const frames = () => page.evaluate(() => Module._pf_web_frames());
  await sleep(2500);  // the background keeps changing colour: frames are drawn
  const before = await frames();
  await sleep(1000);
  check((await frames()) > before, "no frames drawn while shown");
  await cdp.send("Emulation.setFocusEmulationEnabled", { enabled: false });
  const other = await context.newPage();
  await other.bringToFront();
  await sleep(300);
  const hidden = await page.evaluate(() => document.visibilityState);
  check(hidden === "hidden", "the page did not become hidden: " + hidden);
  const atHide = await frames();
  await sleep(1500);
  const whileHidden = (await frames()) - atHide;
  check(whileHidden === 0, `${whileHidden} frames drawn while hidden`);
  await page.bringToFront();
  await sleep(1500);
  check((await frames()) > atHide, "no frames drawn after showing the page again");
  await context.close();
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
  async ({ browser, url }) => {
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    // The font's answer is held back, so the time it is on its way can be watched.
    await page.setBypassServiceWorker(true);
    await page.setRequestInterception(true);
    let held = null, arrived = false;
    page.on("request", (r) => {
      if (!r.url().includes("/fonts/NotoSansCJK")) return r.continue();
      held = r;
    });
    page.on("requestfinished", (r) => { if (r.url().includes("/fonts/NotoSansCJK")) arrived = true; });
    await openApp(context, url, PHONE, page);
    await tap(page, "nameBtn");
    await waitText(page, "Your name");
    await sleep(1200);
    await tap(page, "_yourNameArea");
    await sleep(200);
    await page.keyboard.type("さくら 山田", { delay: 30 });
    const end = Date.now() + 5000;
    while (!held && Date.now() < end) await sleep(20);
    check(held, "typing a CJK name fetched no CJK font");
    const frames = () => page.evaluate(() => Module._pf_web_frames());
    const atStart = await frames();
    await sleep(2000);
    const during = (await frames()) - atStart;
    check(during > 10, `only ${during} frames drawn in the 2 s the font was on its way`);
    check((await texts(page)).includes("さくら 山田"), "the typed name is not the field's text");
    const waiting = await ink(page, "_yourNameArea");
    await shot(page, "phone-08-cjk-waiting.png");
    held.continue();
    const end2 = Date.now() + 20000;
    while (!arrived && Date.now() < end2) await sleep(50);
    check(arrived, "the CJK font never arrived");
    await sleep(1000);
    const drawn = await ink(page, "_yourNameArea");
    await shot(page, "phone-09-cjk-drawn.png");
    // While waiting the characters draw nothing (only the caret); then the name has ink.
    check(drawn.n > waiting.n + 200 && changed(waiting, drawn) > 200,
      `no ink of the name in its field once the font arrived (${waiting.n} waiting, ${drawn.n} drawn)`);
    // Placed again for its drawn width, without the next key: the name and the caret after it
    // centred in the field (seen inside the small hearts' swing).
    const inner = await ink(page, "_yourNameArea", 30);
    const middle = (inner.left + inner.right) / 2;
    check(Math.abs(middle - inner.width / 2) < inner.width * 0.03,
      `the name sits off centre once its font arrived (ink ${inner.left}..${inner.right} of ${inner.width})`);
    await context.close();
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
  return { got, url: `http://127.0.0.1:${server.address().port}`, close: () => server.close() };
}

test("phone: hits waiting for the collector go by beacon when the page is hidden",
  async ({ browser, url }) => {
    const col = await collector();
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    await page.evaluateOnNewDocument((u) => { window.cupidoreArguments = ["--analytics-url", u]; },
      col.url + "/collect");
    await openApp(context, url, PHONE, page);
    await tap(page, "nameBtn");
    await waitText(page, "Your name");
    await waitLog(page, "collector unreachable", 15000);
    await sleep(500);
    check(!col.got.some((r) => r.beacon), "a beacon went while the page was shown");
    const cdp = await page.createCDPSession();
    await cdp.send("Emulation.setFocusEmulationEnabled", { enabled: false });
    const other = await context.newPage();
    await other.bringToFront();
    const end = Date.now() + 5000;
    while (Date.now() < end && !col.got.some((r) => r.beacon)) await sleep(50);
    const beacons = col.got.filter((r) => r.beacon);
    check(beacons.length > 0, "no beacon reached the collector; the log:\n  " +
      page.log.filter((l) => l.includes("Analytics")).join("\n  "));
    const hits = beacons.flatMap((r) => r.body.split("\n"));
    check(beacons.every((r) => r.path === "/batch"), "a beacon not to the batch endpoint: " +
      beacons.map((r) => r.path).join(", "));
    check(beacons.every((r) => r.body.split("\n").length <= 20 && Buffer.byteLength(r.body) <= 16384),
      "a beacon over the batch limits");
    const screens = hits.filter((h) => /(^|&)t=screenview(&|$)/.test(h) && /(^|&)qt=\d+/.test(h));
    check(screens.length >= 1, "the beacons lack the queued screen view: " + JSON.stringify(hits));
    const tried = col.got.filter((r) => !r.beacon).flatMap((r) => r.body.split("\n"))
      .map((h) => h.replace(/&qt=\d+$/, ""));
    const sent = hits.map((h) => h.replace(/&qt=\d+$/, ""));
    check(tried.every((h) => sent.includes(h)), "hits the app tried to send are not in the beacons");
    await waitLog(page, "handed to the page's beacon", 2000);
    // Shown again, nothing that went by beacon is sent a second time.
    const before = col.got.length;
    await page.bringToFront();
    await sleep(3000);
    const again = col.got.slice(before).flatMap((r) => r.body.split("\n"))
      .map((h) => h.replace(/&qt=\d+$/, "")).filter((h) => sent.includes(h));
    check(again.length === 0, `${again.length} hit(s) sent again after the beacon`);
    await context.close();
    col.close();
  });

// A loopback host of one answer, open to other origins (as a configuration host is).
async function answering(body) {
  const server = http.createServer((req, res) => {
    res.writeHead(req.method === "OPTIONS" ? 204 : 200, { "Access-Control-Allow-Origin": "*",
      "Access-Control-Allow-Headers": "*", "Content-Type": "application/json" });
    res.end(req.method === "OPTIONS" ? "" : body);
  });
  await new Promise((r) => server.listen(0, "127.0.0.1", r));
  return { url: `http://127.0.0.1:${server.address().port}/config.json`, close: () => server.close() };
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
  test(`phone: with ${what} the app runs on`, async ({ browser, url }) => {
    const host = await answering('{"adverts": [ {"location": "gameStart", ');
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    await prepare(page, host);
    await openApp(context, url, PHONE, page);
    await waitLog(page, said, 15000);
    await waitText(page, "Pick your test");
    await tap(page, "nameBtn");
    await waitText(page, "Your name");
    check(!page.log.some((l) => l.startsWith("pageerror")), "the page threw: " +
      page.log.filter((l) => l.startsWith("pageerror")).join("; "));
    await context.close();
    host.close();
  });
}

test("phone: browser Back ends the app as the Back key does", async ({ browser, url }) => {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.goto(url + "icon-192.png");  // a page before the app
  await openApp(context, url, PHONE, page);
  await page.touchscreen.tap(200, 500);  // the user has touched the app: Back is armed
  await sleep(300);
  await page.evaluate(() => history.back());
  await page.waitForFunction(() => location.pathname.endsWith("icon-192.png"), { timeout: 5000 });
  // Escape is the Back key too: back to the page before (this tab's blank page), or, had there
  // been none, a plain end screen.
  const page2 = await openApp(context, url, PHONE);
  await page2.keyboard.press("Escape");
  await page2.waitForFunction(() => location.href === "about:blank" ||
    document.getElementById("message").style.display === "flex", { timeout: 5000 });
  await context.close();
});

test("a browser without WebGL gets a clear message, not a blank page", async ({ url }) => {
  const bare = await puppeteer.launch({ executablePath: chromium, headless: true,
    args: ["--no-sandbox", "--disable-3d-apis", "--disable-webgl", "--no-first-run"] });
  try {
    const page = await bare.newPage();
    await page.emulate({ viewport: PHONE, userAgent: await bare.userAgent() });
    await page.goto(url, { waitUntil: "load" });
    const text = await page.evaluate(() => document.body.innerText.trim());
    await shot(page, "phone-10-no-webgl.png");
    check(/WebGL/.test(text), "no message without WebGL: " + JSON.stringify(text));
  } finally {
    await bare.close();
  }
});

// Last: it stops the server.
test("phone: rate counts and the analytics client id survive a reload; a second load works offline",
  async ({ browser, url }) => {
    const context = await browser.createBrowserContext();
    const page = await openApp(context, url, PHONE);
    const readData = (p = page) => p.evaluate(() => {
      const out = {};
      for (const n of FS.readdir("/data")) {
        if (n !== "." && n !== ".." && FS.isFile(FS.stat("/data/" + n).mode))
          out[n] = FS.readFile("/data/" + n, { encoding: "utf8" });
      }
      return out;
    });
    await waitLog(page, "apiManagerInitialised");
    await sleep(1500);  // the write reaches the browser's storage
    const first = await readData();
    check(Object.keys(first).length >= 2, "the data folder holds: " + Object.keys(first));
    // The service worker has kept every file of the app and controls the page.
    await page.waitForFunction(async () => {
      if (!navigator.serviceWorker.controller) return false;
      const names = await caches.keys();
      const kept = names.length ? await (await caches.open(names[0])).keys() : [];
      return kept.length >= 10;
    }, { timeout: 20000, polling: 200 });
    // Offline for real: the server is gone for the second load, in a new tab.
    await stopServer();
    await page.close();
    const again = await openApp(context, url, PHONE);
    await sleep(1500);
    const second = await readData.call(null, again);
    await shot(again, "phone-09-offline-reload.png");
    const idFile = Object.keys(first).find((n) => /client/i.test(n));
    check(idFile && first[idFile] === second[idFile], "the client id changed: " + idFile);
    const rateFile = Object.keys(first).find((n) => /rate/i.test(n));
    check(rateFile && first[rateFile] !== second[rateFile], "the rate counts did not move on: " + rateFile);
    await context.close();
  });

// ---- figures (bench/web) -------------------------------------------------------------------------

const quantile = (xs, q) => {
  const s = [...xs].sort((a, b) => a - b);
  return s.length ? s[Math.min(s.length - 1, Math.floor(q * s.length))] : NaN;
};

// One first load and one name test in Chromium, beside the desktop's start to menu, all in
// this run. Written to out/web/figures.txt.
async function figures({ browser, url }) {
  const lines = [];
  const say = (l) => { lines.push(l); console.log(l); };
  const context = await browser.createBrowserContext();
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
  let firstFrame = NaN;
  for (const stop = Date.now() + 60000; Date.now() < stop; await sleep(10)) {
    const n = await page.evaluate(() => (window.Module && Module._pf_web_frames ? Module._pf_web_frames() : 0))
      .catch(() => 0);
    if (n > 0) {
      firstFrame = Date.now() - t0;
      break;
    }
  }
  await waitLog(page, "entered to mainmenu", 60000);
  const toMenu = logAt.find(([t]) => t.includes("entered to mainmenu"))[1] - t0;
  await sleep(1500);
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
  await page.evaluate(() => {
    window.__frames = [];
    const tick = (t) => { window.__frames.push(t); requestAnimationFrame(tick); };
    requestAnimationFrame(tick);
  });
  await tap(page, "nameBtn");
  await waitText(page, "Your name");
  await sleep(1200);
  await tap(page, "_yourNameArea");
  await page.keyboard.type("abc", { delay: 30 });
  await tap(page, "_theirNameArea");
  await page.keyboard.type("abd", { delay: 30 });
  await tap(page, "_testBtn");
  // Looked at once a second only, so that reading the tree weighs little on the frames.
  const end = Date.now() + 20000;
  while (Date.now() < end && !(await texts(page)).includes("Again")) {
    if (await findNamed(page, "testAdClose")) await tap(page, "testAdClose");
    await sleep(1000);
  }
  const stamps = await page.evaluate(() => window.__frames);
  const gaps = stamps.slice(1).map((t, i) => t - stamps[i]);
  await cdp.send("Performance.enable");
  const metrics = Object.fromEntries((await cdp.send("Performance.getMetrics")).metrics
    .map((m) => [m.name, m.value]));
  const wasmHeap = await page.evaluate(() => Module.HEAPU8.length);
  await context.close();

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
  say(`page memory: wasm heap ${kb(wasmHeap)}, JS heap ${kb(metrics.JSHeapTotalSize || 0)}`);
  fs.writeFileSync(path.join(outDir, "figures.txt"), lines.join("\n") + "\n");
}

// ---- running ----------------------------------------------------------------------------------------

if (!fs.existsSync(path.join(site, "index.html")) || !fs.existsSync(desktop)) {
  console.error("run scripts/web and build the desktop release first");
  process.exit(2);
}
const { server, url } = await serve();
const stopServer = () => new Promise((resolve) => {
  if (server.exitCode !== null) return resolve();
  server.once("exit", resolve);
  server.kill();
});
const browser = await launch();
let failed = 0;
const only = process.argv.indexOf("--only");
const chosen = process.argv.includes("--figures") ? [{ name: "figures", fn: figures }]
  : only > 0 ? tests.filter((t) => t.name.includes(process.argv[only + 1])) : tests;
try {
  for (const t of chosen) {
    const start = Date.now();
    try {
      await t.fn({ browser, url });
      console.log(`ok    ${t.name} (${((Date.now() - start) / 1000).toFixed(1)} s)`);
    } catch (e) {
      failed++;
      console.log(`FAIL  ${t.name}\n      ${e instanceof Failure ? e.message : e.stack}`);
    }
  }
} finally {
  await browser.close();
  server.kill();
}
console.log(failed ? `${failed} of ${chosen.length} failed` : `all ${chosen.length} passed`);
process.exit(failed ? 1 : 0);
