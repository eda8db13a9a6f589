// Browser tests of what the web build sends over the wire and how it updates: the service
// worker's first and second visits counted at the server, fallback font slices for a Japanese
// and an emoji name (the emoji in colour), a slice that fails, and a new build reaching a page
// that was opened on the old one, while an update that breaks off leaves the old one working.
// The site is served from a copy in a temporary folder, so that a second build can replace it.
// Screenshots go to out/web/.
//
//   node tests/web/offline_update.mjs [--only TEXT] [--figures]   (after scripts/web)
import { spawn, spawnSync } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";
import puppeteer from "puppeteer-core";

import { countingProxy, holdingProxy } from "./proxy.mjs";

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../..");
const built = path.join(root, "build/web");
const outDir = path.join(root, "out/web");
const chromium = process.env.CUPIDORE_CHROMIUM || "/usr/bin/chromium";
fs.mkdirSync(outDir, { recursive: true });
const work = fs.mkdtempSync(path.join(os.tmpdir(), "cupidore-offline-"));

const PHONE = { width: 412, height: 915, deviceScaleFactor: 2.625, isMobile: true, hasTouch: true };
// The slow mobile link of a first visit: 150 ms, 1.6 Mbit/s down, the CPU slowed four times.
const SLOW = { offline: false, latency: 150, downloadThroughput: 1.6e6 / 8, uploadThroughput: 750e3 / 8 };

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
class Failure extends Error {}
function check(cond, what) {
  if (!cond) throw new Failure(what);
}

// ---- the server: serve.py on a folder of ours, every answer recorded ------------------------------

const live = path.join(work, "live");
const record = path.join(work, "record.jsonl");
function deploy(site) {
  fs.rmSync(live, { recursive: true, force: true });
  fs.cpSync(site, live, { recursive: true });
}
let server = null, url = null;
async function startServer() {
  server = spawn("python3", [path.join(root, "platform/device/web/page/serve.py"), live, "0"],
    { stdio: ["ignore", "pipe", "inherit"], env: { ...process.env, CUPIDORE_SERVE_RECORD: record } });
  url = await new Promise((resolve, reject) => {
    server.stdout.once("data", (d) => resolve(d.toString().trim()));
    server.once("exit", (code) => reject(new Error(`the server stopped (${code})`)));
  });
}
function stopServer() {
  return new Promise((resolve) => {
    if (!server || server.exitCode !== null) return resolve();
    server.once("exit", resolve);
    server.kill();
  });
}
// The answers since the last call.
function answers() {
  const text = fs.existsSync(record) ? fs.readFileSync(record, "utf8") : "";
  fs.writeFileSync(record, "");
  return text.split("\n").filter(Boolean).map((l) => JSON.parse(l));
}

// A second build of the site, from the same program with the page's files changed by `edit`.
function buildSite(name, edit) {
  const pageDir = path.join(work, name + "-page");
  fs.cpSync(path.join(root, "platform/device/web/page"), pageDir, { recursive: true });
  edit(pageDir);
  const site = path.join(work, name);
  const r = spawnSync(path.join(root, "scripts/web"), [], { encoding: "utf8",
    env: { ...process.env, CUPIDORE_WEB_PAGE: pageDir, CUPIDORE_WEB_SITE: site } });
  check(r.status === 0, `scripts/web for ${name} failed:\n${r.stdout.slice(-2000)}\n${r.stderr.slice(-2000)}`);
  return site;
}

// ---- the page ---------------------------------------------------------------------------------------

async function launch() {
  return puppeteer.launch({
    executablePath: chromium,
    headless: true,
    args: ["--no-sandbox", "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
      "--disable-gpu-sandbox", "--no-first-run", "--disable-background-networking"],
  });
}

async function newPage(context) {
  const page = await context.newPage();
  await page.emulate({ viewport: PHONE, userAgent: await context.browser().userAgent() });
  page.log = [];
  page.on("console", (m) => page.log.push(m.text()));
  page.on("pageerror", (e) => page.log.push("pageerror: " + e.message));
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

async function openApp(context, page) {
  page = page || (await newPage(context));
  await page.goto(url, { waitUntil: "domcontentloaded" });
  await waitLog(page, "entered to mainmenu", 90000);
  return page;
}

async function dump(page) {
  const text = await page.evaluate(() => UTF8ToString(Module._pf_web_dump()));
  return text.split("\n").filter(Boolean).map((l) => JSON.parse(l));
}
async function findNamed(page, name) {
  return (await dump(page)).filter((o) => o.name === name && o.visible).pop();
}
async function texts(page) {
  return (await dump(page)).filter((o) => o.visible && o.alpha > 0.01 && o.text).map((o) => o.text);
}
async function waitText(page, text, timeout = 15000) {
  const end = Date.now() + timeout;
  while (Date.now() < end) {
    if ((await texts(page)).includes(text)) return;
    await sleep(100);
  }
  throw new Failure(`no visible text "${text}" within ${timeout} ms`);
}
async function tap(page, name) {
  const o = await findNamed(page, name);
  check(o, `nothing named ${name} is visible`);
  const scale = await page.evaluate(() => window.innerWidth / 720);
  await page.touchscreen.tap((o.x + o.w / 2) * scale, (o.y + o.h / 2) * scale);
}

// What a screenshot of the named object shows: pixels that stand out from its most common
// colour, how far across they reach, and of those the strongly coloured ones (saturated, as an
// emoji is and text is not).
// `inset`: canvas units left out at each side (the small hearts swing into a field's edges).
async function ink(page, name, file, inset = 0) {
  const o = await findNamed(page, name);
  check(o, `nothing named ${name} is visible`);
  const scale = await page.evaluate(() => window.innerWidth / 720);
  const clip = { x: (o.x + inset) * scale, y: o.y * scale, width: (o.w - 2 * inset) * scale,
    height: o.h * scale };
  if (file) await page.screenshot({ path: path.join(outDir, file), clip });
  const b64 = await page.screenshot({ encoding: "base64", clip });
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
    const key = (i) => (d[i] >> 4) << 8 | (d[i + 1] >> 4) << 4 | d[i + 2] >> 4;
    for (let i = 0; i < d.length; i += 4) counts.set(key(i), (counts.get(key(i)) || 0) + 1);
    const bg = [...counts.entries()].sort((a, b) => b[1] - a[1])[0][0];
    let n = 0, yellow = 0, red = 0, left = c.width, right = -1;
    for (let i = 0; i < d.length; i += 4) {
      if (key(i) === bg) continue;
      n++;
      const x = (i / 4) % c.width;
      left = Math.min(left, x);
      right = Math.max(right, x);
      const [r, gr, b] = [d[i], d[i + 1], d[i + 2]];
      if (r > 200 && gr > 150 && b < 90) yellow++;
      if (r > 180 && gr < 80 && b < 90) red++;
    }
    return { n, yellow, red, span: right - left };
  }, b64);
}

async function openNameTest(page) {
  await tap(page, "nameBtn");
  await waitText(page, "Your name");
  await sleep(1200);
}
async function typeInto(page, field, text) {
  await tap(page, field);
  await sleep(200);
  await page.keyboard.type(text, { delay: 30 });
}

const fontBytes = (got) => got.filter((a) => a.path.includes("/fonts/") && a.status === 200)
  .reduce((s, a) => s + a.bytes, 0);
// Waits until no font request has been answered for a while.
async function fontsSettled(page, quiet = 1500, timeout = 30000) {
  const end = Date.now() + timeout;
  let last = Date.now(), seen = 0;
  while (Date.now() < end) {
    const n = fs.readFileSync(record, "utf8").split("\n").filter((l) => l.includes("/fonts/")).length;
    if (n !== seen) { seen = n; last = Date.now(); }
    if (Date.now() - last > quiet) return;
    await sleep(100);
  }
}

// The service worker has installed, and kept every file of its list.
async function workerReady(page) {
  await page.waitForFunction(async () => {
    const reg = await navigator.serviceWorker.getRegistration();
    return !!(reg && reg.active && !reg.installing && !reg.waiting);
  }, { timeout: 60000, polling: 200 });
}

// ---- the tests ------------------------------------------------------------------------------------

const tests = [];
const test = (name, fn) => tests.push({ name, fn });

test("a first visit on a slow link fetches each file once; a second visit transfers under 20 KB",
  async ({ browser }) => {
    const context = await browser.createBrowserContext();
    const page = await newPage(context);
    const cdp = await page.createCDPSession();
    await cdp.send("Network.enable");
    await cdp.send("Network.emulateNetworkConditions", SLOW);
    await cdp.send("Emulation.setCPUThrottlingRate", { rate: 4 });
    answers();
    await openApp(context, page);
    await workerReady(page);
    await sleep(1000);
    await cdp.send("Emulation.setCPUThrottlingRate", { rate: 1 });
    const first = answers();
    const full = new Map();
    for (const a of first.filter((x) => x.status === 200)) full.set(a.path, (full.get(a.path) || 0) + 1);
    const twice = [...full.entries()].filter(([, n]) => n > 1);
    check(twice.length === 0, "fetched more than once: " + JSON.stringify(twice));
    const kept = await page.evaluate(async () => {
      const out = [];
      for (const name of await caches.keys()) {
        for (const r of await (await caches.open(name)).keys()) out.push(new URL(r.url).pathname);
      }
      return out;
    });
    for (const p of full.keys()) {
      if (p === "/sw.js") continue;
      check(kept.some((k) => k === p || (p === "/" && k.endsWith("/index.html"))),
        `${p} was fetched but the worker did not keep it: ${kept}`);
    }
    for (const [want, what] of [[/\.wasm$/, "the program"], [/\.data$/, "the install folder"],
      [/manifest\.[0-9a-f]{10}\.webmanifest$/, "the manifest"], [/icon-512\.[0-9a-f]{10}\.png$/, "the icon"]]) {
      check(kept.some((k) => want.test(k)), `the worker does not keep ${what}: ${kept}`);
    }
    await page.close();
    // The second visit, in a new tab: only what asks whether a new build is out.
    const again = await newPage(context);
    await openApp(context, again);
    await sleep(3000);
    const second = answers();
    const bytes = second.reduce((s, a) => s + a.bytes, 0);
    console.log(`      first visit ${first.length} answers, ${(first.reduce((s, a) => s + a.bytes, 0) / 1024).toFixed(0)} KiB; ` +
      `second ${second.length} answers (${second.map((a) => a.path + " " + a.status).join(", ")}), ${bytes} bytes of body`);
    check(bytes < 20 * 1024, `the second visit transferred ${bytes} bytes: ` + JSON.stringify(second));
    await context.close();
  });

test("a Japanese name and an emoji name draw, the emoji in colour, each from slices under 300 KB",
  async ({ browser }) => {
    const context = await browser.createBrowserContext();
    const page = await openApp(context);
    await openNameTest(page);
    answers();
    await typeInto(page, "_yourNameArea", "山田さくら");
    await fontsSettled(page);
    const jp = answers();
    await typeInto(page, "_theirNameArea", "😀❤️ Zoë");
    await fontsSettled(page);
    const emoji = answers();
    await sleep(500);
    const jpInk = await ink(page, "_yourNameArea", "slices-japanese.png");
    const emojiInk = await ink(page, "_theirNameArea", "slices-emoji.png");
    await page.screenshot({ path: path.join(outDir, "slices-names.png") });
    console.log(`      fonts: Japanese name ${(fontBytes(jp) / 1024).toFixed(0)} KiB in ${jp.length} slices, ` +
      `emoji name ${(fontBytes(emoji) / 1024).toFixed(0)} KiB in ${emoji.length}`);
    check(jp.length > 0 && emoji.length > 0, "no font slice fetched for the names");
    check(fontBytes(jp) <= 300 * 1024, `the Japanese name cost ${fontBytes(jp)} bytes of font`);
    check(fontBytes(emoji) <= 300 * 1024, `the emoji name cost ${fontBytes(emoji)} bytes of font`);
    check(jpInk.n > 1500, "the Japanese name draws little: " + JSON.stringify(jpInk));
    check(emojiInk.yellow > 150 && emojiInk.red > 60,
      "the emoji are not drawn in colour: " + JSON.stringify(emojiInk));
    await context.close();
  });

test("a font slice that cannot be had: its characters show boxes, the rest of the name draws",
  async ({ browser }) => {
    const context = await browser.createBrowserContext();
    const page = await newPage(context);
    await page.setBypassServiceWorker(true);
    await page.setRequestInterception(true);
    page.on("request", (r) => (r.url().includes("/fonts/NotoSansCJK") ? r.abort() : r.continue()));
    await openApp(context, page);
    await openNameTest(page);
    await typeInto(page, "_yourNameArea", "Ann");
    await sleep(800);
    const plain = await ink(page, "_yourNameArea", null, 40);
    await typeInto(page, "_theirNameArea", "Ann");
    await page.keyboard.type("山田", { delay: 30 });
    await waitLog(page, "cannot fetch the font", 10000);
    await fontsSettled(page);
    await sleep(800);
    const boxed = await ink(page, "_theirNameArea", "slices-failed.png", 40);
    check((await texts(page)).includes("Ann山田"), "the field lost its text");
    // "Ann" as in the first field, and two boxes more.
    check(boxed.n > plain.n + 300 && boxed.span > plain.span * 1.35,
      `no boxes for the characters whose slice failed ("Ann": ${JSON.stringify(plain)}, with them: ${JSON.stringify(boxed)})`);
    await context.close();
  });

test("a new build reaches a page opened on the old one at its next launch; one that breaks off " +
  "halfway leaves the old one working, offline too", async ({ browser }) => {
  // The second build differs visibly: its page turns the canvas's colours round.
  const second = buildSite("second", (dir) => {
    const f = path.join(dir, "index.html");
    fs.writeFileSync(f, fs.readFileSync(f, "utf8").replace("</style>",
      "  #canvas { filter: invert(1); }\n</style>"));
  });
  const context = await browser.createBrowserContext();
  const first = await openApp(context);
  await workerReady(first);
  await first.close();
  // A launch on the first build, under its worker.
  const page = await openApp(context);
  check(await page.evaluate(() => !!navigator.serviceWorker.controller), "the worker does not serve the page");
  const inverted = (p) => p.evaluate(() => getComputedStyle(document.getElementById("canvas")).filter.includes("invert"));
  check(!(await inverted(page)), "the first build already inverts");
  deploy(second);
  // The user leaves the app and comes back: the page asks whether a new build is out, and it
  // installs beside the running one.
  const cdp = await page.createCDPSession();
  await cdp.send("Emulation.setFocusEmulationEnabled", { enabled: false });
  const other = await context.newPage();
  await other.bringToFront();
  await sleep(300);
  await page.bringToFront();
  await page.waitForFunction(async () => !!(await navigator.serviceWorker.getRegistration()).waiting,
    { timeout: 60000, polling: 300 });
  check(!(await inverted(page)), "the open page changed under the user");
  await other.close();
  // The next launch, once the app was closed, shows the second build.
  await page.close();
  const next = await openApp(context);
  await sleep(500);
  await next.screenshot({ path: path.join(outDir, "update-second-build.png") });
  check(await inverted(next), "the next launch still shows the first build");

  // A third build whose page script never arrives: its worker cannot install, and the second
  // build goes on, online and then offline.
  const third = buildSite("third", (dir) => {
    const f = path.join(dir, "page.js");
    // A statement, not a comment: the page's script goes out minified.
    fs.writeFileSync(f, fs.readFileSync(f, "utf8") + "\nvar cupidoreThirdBuild = 3;\n");
    const h = path.join(dir, "index.html");
    fs.writeFileSync(h, fs.readFileSync(h, "utf8").replace("</style>",
      "  #canvas { filter: hue-rotate(90deg); }\n</style>"));
  });
  deploy(third);
  const script = fs.readdirSync(live).find((f) => /^page\.[0-9a-f]{10}\.js$/.test(f));
  fs.rmSync(path.join(live, script));
  await next.evaluate(async () => {
    const reg = await navigator.serviceWorker.getRegistration();
    await reg.update().catch(() => {});
  });
  await sleep(3000);
  const state = await next.evaluate(async () => {
    const reg = await navigator.serviceWorker.getRegistration();
    return { waiting: !!reg.waiting, installing: !!reg.installing };
  });
  check(!state.waiting, "a build with a file missing was installed: " + JSON.stringify(state));
  await next.close();
  await stopServer();
  const offline = await openApp(context);
  await sleep(500);
  await offline.screenshot({ path: path.join(outDir, "update-offline-after-broken.png") });
  check(await inverted(offline), "offline after a broken update the page is not the second build");
  await tap(offline, "nameBtn");
  await waitText(offline, "Your name");
  await context.close();
  await startServer();
});

test("atlas pages stream in after the menu: the menu shows while they are held, the name test " +
  "waits for them on a Loading..., and a page that cannot be had draws nothing of its own",
async ({ browser }) => {
  // This build, with page 7 (the photo test's picture, the small heart, frames) missing.
  deploy(built);
  const lost = fs.readdirSync(live).find((f) => /^permanentassets-7\.[0-9a-f]{10}\.png$/.test(f));
  check(lost, "the build serves no streamed page 7");
  fs.rmSync(path.join(live, lost));
  const pages = [];
  const proxy = await holdingProxy(url, (p) => {
    if (!/^\/permanentassets-[1-9]\.[0-9a-f]{10}\.png$/.test(p)) return false;
    pages.push(p);
    return true;
  });
  const savedUrl = url;
  url = proxy.url;
  try {
    const context = await browser.createBrowserContext();
    const page = await newPage(context);
    await page.setBypassServiceWorker(true);
    await openApp(context, page);
    await sleep(500);
    check(await findNamed(page, "nameBtn"), "the menu has no name button while the pages are held");
    check(pages.length > 0, "no streamed page was asked for after the menu");
    await page.screenshot({ path: path.join(outDir, "stream-menu-held.png") });
    await tap(page, "nameBtn");
    await waitText(page, "Loading...", 5000);
    await sleep(1500);
    check(!(await texts(page)).includes("Your name"), "the name test showed before its pictures came");
    await page.screenshot({ path: path.join(outDir, "stream-name-waiting.png") });
    proxy.release();
    await waitText(page, "Your name", 30000);
    check(!(await texts(page)).includes("Loading..."), "the Loading... stayed once the name test showed");
    await waitLog(page, "cannot read permanentassets/1.5x/permanentassets-7.png", 10000);
    await sleep(1500);
    await page.screenshot({ path: path.join(outDir, "stream-name-test.png") });
    // Its fields take a name as usual.
    await typeInto(page, "_yourNameArea", "Ann");
    await sleep(500);
    check((await texts(page)).includes("Ann"), "the name test does not take a name");
    await context.close();
  } finally {
    url = savedUrl;
    proxy.close();
    deploy(built);
  }
});

// ---- figures (bench/web/run) ---------------------------------------------------------------------

// One build's figures: bytes before the menu and the menu's time on the slow link, the whole
// first visit, a second visit, and the font bytes of a Japanese and an emoji name.
async function wireFigures(browser, tree, firstOnly = false) {
  const backend = spawn("python3", [path.join(tree, "platform/device/web/page/serve.py"),
    path.join(tree, "build/web"), "0"], { stdio: ["ignore", "pipe", "inherit"] });
  const backendUrl = await new Promise((resolve) => backend.stdout.once("data", (d) => resolve(d.toString().trim())));
  const proxy = await countingProxy(backendUrl, SLOW);
  const take = () => proxy.seen.splice(0);
  const sum = (xs) => xs.reduce((a, x) => a + x.bytes, 0);
  const savedUrl = url;
  url = proxy.url;
  try {
    const context = await browser.createBrowserContext();
    const page = await newPage(context);
    // The page's own requests do not go by a worker, which the link's throttling would miss;
    // a worker registered meanwhile still installs as it would.
    await page.setBypassServiceWorker(true);
    const cdp = await page.createCDPSession();
    await cdp.send("Network.enable");
    await cdp.send("Emulation.setCPUThrottlingRate", { rate: 4 });
    proxy.shaped.on = true;
    const logAt = [];
    page.on("console", (m) => logAt.push([m.text(), Date.now()]));
    const t0 = Date.now();
    await openApp(context, page);
    const toMenu = Date.now() - t0;
    const beforeMenu = take();
    // The poster: when the page's largest paint (the still of the menu) was drawn.
    const poster = await page.evaluate(() => new Promise((resolve) => {
      new PerformanceObserver((l) => resolve(l.getEntries().pop().startTime))
        .observe({ type: "largest-contentful-paint", buffered: true });
      setTimeout(() => resolve(NaN), 2000);
    }));
    if (process.env.CUPIDORE_WEB_TIMES) {
      for (const a of [...beforeMenu, ...proxy.seen]) console.log(`      ${((a.at - t0) / 1000).toFixed(2)} s  ${a.path} ${a.bytes} B`);
      for (const [t, at] of logAt.filter(([t]) => /assets loaded|entered to|AssetStore: (waiting|loading)|cannot fetch|first frame/.test(t)))
        console.log(`      ${((at - t0) / 1000).toFixed(2)} s  ${t}`);
    }
    if (firstOnly) {
      await context.close();
      return { toMenu, poster };
    }
    await cdp.send("Emulation.setCPUThrottlingRate", { rate: 1 });
    proxy.shaped.on = false;
    await page.waitForFunction(async () => {
      const reg = await navigator.serviceWorker.getRegistration();
      return !!(reg && reg.active && !reg.installing);
    }, { timeout: 60000, polling: 200 });
    await sleep(3000);
    const rest = take();
    await page.close();
    const again = await newPage(context);
    await openApp(context, again);
    await sleep(3000);
    const second = take();
    await openNameTest(again);
    take();
    // Until no answer has come for 1.5 s (a whole font may take a while unthrottled too).
    const settle = async () => {
      await sleep(500);
      for (let last = -1; last !== proxy.seen.length; await sleep(1500)) last = proxy.seen.length;
    };
    await typeInto(again, "_yourNameArea", "山田さくら");
    await settle();
    const jp = take().filter((a) => a.path.includes("/fonts/"));
    await typeInto(again, "_theirNameArea", "😀❤️ Zoë");
    await settle();
    const emoji = take().filter((a) => a.path.includes("/fonts/"));
    await context.close();
    return { toMenu, poster, beforeMenu: sum(beforeMenu), beforeMenuFiles: beforeMenu.length,
      firstVisit: sum(beforeMenu) + sum(rest), firstVisitAnswers: beforeMenu.length + rest.length,
      second: sum(second), secondAnswers: second.length, jp: sum(jp), emoji: sum(emoji) };
  } finally {
    url = savedUrl;
    proxy.close();
    backend.kill();
  }
}

async function figures(browser) {
  const builds = [["this build", root]];
  if (process.env.CUPIDORE_WEB_BASELINE) builds.unshift(["baseline", process.env.CUPIDORE_WEB_BASELINE]);
  const got = [];
  for (const [label, tree] of builds) got.push([label, await wireFigures(browser, tree)]);
  // The times of a first visit vary from run to run: with CUPIDORE_WEB_RUNS=N, the poster and the
  // menu are the medians of N first visits, the builds taking turns.
  const runs = Math.max(1, Number(process.env.CUPIDORE_WEB_RUNS) || 1);
  const times = got.map(([, f]) => ({ toMenu: [f.toMenu], poster: [f.poster] }));
  for (let r = 1; r < runs; ++r) {
    for (const [i, [, tree]] of builds.entries()) {
      const f = await wireFigures(browser, tree, true);
      times[i].toMenu.push(f.toMenu);
      times[i].poster.push(f.poster);
    }
  }
  const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
  for (const [i, [, f]] of got.entries()) {
    f.toMenu = median(times[i].toMenu);
    f.poster = median(times[i].poster);
    if (runs > 1) console.log(`      ${got[i][0]}: menu ${times[i].toMenu.map((t) => (t / 1000).toFixed(2)).join(" ")} s`);
  }
  const kb = (b) => `${(b / 1024).toFixed(0)} KiB`;
  const rows = [
    ["bytes before the menu (slow link)", (f) => `${kb(f.beforeMenu)} in ${f.beforeMenuFiles} answers`, "beforeMenu"],
    ["poster drawn (largest paint)", (f) => `${(f.poster / 1000).toFixed(2)} s`, "poster"],
    [`menu after (150 ms, 1.6 Mbit/s, CPU x4)${runs > 1 ? `, median of ${runs}` : ""}`, (f) => `${(f.toMenu / 1000).toFixed(2)} s`, "toMenu"],
    ["whole first visit, worker included", (f) => `${kb(f.firstVisit)} in ${f.firstVisitAnswers} answers`, "firstVisit"],
    ["second visit", (f) => `${f.second} B in ${f.secondAnswers} answers`, "second"],
    ["fonts for a Japanese name (山田さくら)", (f) => kb(f.jp), "jp"],
    ["fonts for an emoji name (😀❤️ Zoë)", (f) => kb(f.emoji), "emoji"],
  ];
  const lines = [`figure | ${got.map(([l]) => l).join(" | ")}${got.length > 1 ? " | ratio" : ""}`];
  for (const [name, show, key] of rows) {
    const ratio = got.length > 1 && got[0][1][key] > 0 ? ` | ${(got[1][1][key] / got[0][1][key]).toFixed(3)}` : "";
    lines.push(`${name} | ${got.map(([, f]) => show(f)).join(" | ")}${ratio}`);
  }
  for (const l of lines) console.log(l);
  fs.writeFileSync(path.join(outDir, "wire-figures.txt"), lines.join("\n") + "\n");
}

// ---- running ----------------------------------------------------------------------------------------

if (!fs.existsSync(path.join(built, "index.html"))) {
  console.error("run scripts/web first");
  process.exit(2);
}
deploy(built);
await startServer();
const browser = await launch();
let failed = 0;
const only = process.argv.indexOf("--only");
const chosen = process.argv.includes("--figures") ? [{ name: "figures", fn: () => figures(browser) }]
  : only > 0 ? tests.filter((t) => t.name.includes(process.argv[only + 1])) : tests;
try {
  for (const t of chosen) {
    const start = Date.now();
    try {
      await t.fn({ browser });
      console.log(`ok    ${t.name} (${((Date.now() - start) / 1000).toFixed(1)} s)`);
    } catch (e) {
      failed++;
      console.log(`FAIL  ${t.name}\n      ${e instanceof Failure ? e.message : e.stack}`);
      if (!server || server.exitCode !== null) await startServer();
    }
  }
} finally {
  await browser.close();
  await stopServer();
  fs.rmSync(work, { recursive: true, force: true });
}
console.log(`${chosen.length - failed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);
