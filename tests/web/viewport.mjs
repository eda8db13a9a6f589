// Browser test of the canvas following the viewport: the web build served on loopback, in
// Debian's Chromium (headless, SwiftShader WebGL) with real touch. At 412 x 915, 915 x 412,
// 1024 x 768 and 768 x 1024 the canvas covers the viewport at the device's pixel ratio and the
// app's portrait canvas lies whole inside it; a name test turned to landscape halfway is
// finished there by touch (Test, the result, Again, Back), and turning back restores the
// portrait fit. Screenshots go to out/web/viewport/.
//
//   node tests/web/viewport.mjs     (scripts/web must have built build/web)
import { spawn } from "node:child_process";
import fs from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";
import puppeteer from "puppeteer-core";

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../..");
const site = path.join(root, "build/web");
const outDir = path.join(root, "out/web/viewport");
const chromium = process.env.CUPIDORE_CHROMIUM || "/usr/bin/chromium";
fs.mkdirSync(outDir, { recursive: true });

const phone = (width, height) =>
  ({ width, height, deviceScaleFactor: 2.625, isMobile: true, hasTouch: true, isLandscape: width > height });
const tablet = (width, height) =>
  ({ width, height, deviceScaleFactor: 2, isMobile: true, hasTouch: true, isLandscape: width > height });

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
class Failure extends Error {}
const check = (cond, what) => { if (!cond) throw new Failure(what); };

// ---- a small harness: the server, the browser, the app's tree and touches in it -------------

async function serve() {
  const server = spawn("python3", [path.join(root, "platform/device/web/page/serve.py"), site, "0"],
    { stdio: ["ignore", "pipe", "inherit"] });
  const url = await new Promise((resolve, reject) => {
    server.stdout.once("data", (d) => resolve(d.toString().trim()));
    server.once("exit", (code) => reject(new Error(`the server stopped (${code})`)));
  });
  return { server, url };
}

async function open(browser, url, viewport) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.emulate({ viewport, userAgent: await browser.userAgent() });
  page.log = [];
  page.on("console", (m) => page.log.push(m.text()));
  page.on("pageerror", (e) => page.log.push("pageerror: " + e.message));
  await page.goto(url, { waitUntil: "domcontentloaded" });
  await waitLog(page, "entered to mainmenu", 60000);
  await waitText(page, "Pick your test");
  return { context, page };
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

async function dump(page) {
  const text = await page.evaluate(() => UTF8ToString(Module._pf_web_dump()));
  return text.split("\n").filter(Boolean).map((l) => JSON.parse(l));
}
const shown = (o) => o.visible && o.alpha > 0.01;
const texts = async (page) => (await dump(page)).filter((o) => shown(o) && o.text).map((o) => o.text);
async function waitText(page, text, timeout = 15000) {
  const end = Date.now() + timeout;
  while (Date.now() < end) {
    if ((await texts(page)).includes(text)) return;
    await sleep(100);
  }
  throw new Failure(`no visible text "${text}" within ${timeout} ms; showing: ` +
    JSON.stringify(await texts(page)));
}

// Where the canvas lies in the viewport, in CSS pixels: the canvas whole, centred, scaled to
// fit (computed here from the two sizes, independently of the app).
async function fit(page) {
  const stage = (await dump(page))[0];
  const { iw, ih } = await page.evaluate(() => ({ iw: innerWidth, ih: innerHeight }));
  const s = Math.min(iw / stage.w, ih / stage.h);
  return { x: (iw - stage.w * s) / 2, y: (ih - stage.h * s) / 2, s, w: stage.w, h: stage.h, iw, ih };
}

// A real touch at the centre of the named object, through the fit.
async function tap(page, name) {
  const o = (await dump(page)).filter((d) => d.name === name && d.visible).pop();
  check(o, `nothing named ${name} is visible`);
  const f = await fit(page);
  await page.touchscreen.tap(f.x + (o.x + o.w / 2) * f.s, f.y + (o.y + o.h / 2) * f.s);
}

// The canvas element covers the viewport at the device's pixel ratio, the page does not scroll,
// and every visible control of the app lies whole inside its canvas, which lies whole in the
// viewport.
async function checkWhole(page, label) {
  await sleep(400);
  const geo = await page.evaluate(() => {
    const c = document.getElementById("canvas"), r = c.getBoundingClientRect();
    return { iw: innerWidth, ih: innerHeight, dpr: devicePixelRatio, cw: c.width, ch: c.height,
      rx: r.x, ry: r.y, rw: r.width, rh: r.height,
      sw: document.documentElement.scrollWidth, sh: document.documentElement.scrollHeight };
  });
  const g = JSON.stringify(geo);
  check(geo.rx === 0 && geo.ry === 0 && Math.abs(geo.rw - geo.iw) < 1 && Math.abs(geo.rh - geo.ih) < 1,
    `${label}: the canvas element does not cover the viewport: ${g}`);
  check(Math.abs(geo.cw - geo.iw * geo.dpr) <= 1 && Math.abs(geo.ch - geo.ih * geo.dpr) <= 1,
    `${label}: the canvas is not at the viewport's size and pixel ratio: ${g}`);
  check(geo.sw <= geo.iw && geo.sh <= geo.ih, `${label}: the page scrolls: ${g}`);
  const f = await fit(page);
  check(f.x >= -0.5 && f.y >= -0.5 && f.x + f.w * f.s <= f.iw + 0.5 && f.y + f.h * f.s <= f.ih + 0.5,
    `${label}: the canvas leaves the viewport: ${JSON.stringify(f)}`);
  // The app logs each fit: it must be the one computed here, in device pixels.
  const fits = page.log.filter((l) => l.startsWith("View port: "));
  const last = fits[fits.length - 1] || "";
  const [vx, vy, vw, vh] = last.slice(11).split(" ").map(Number);
  check(Math.abs(vw - f.w * f.s * geo.dpr) <= 2 && Math.abs(vh - f.h * f.s * geo.dpr) <= 2 &&
    Math.abs(vx - f.x * geo.dpr) <= 2 && Math.abs(vy - f.y * geo.dpr) <= 2,
    `${label}: the app fits its canvas at "${last}", not at ${JSON.stringify(f)} (ratio ${geo.dpr})`);
  const controls = (await dump(page)).filter((o) => shown(o) &&
    /(Btn|BtnArea|BtnTf|NameArea|Close)$/.test(o.name));
  check(controls.length > 0, `${label}: no controls on the screen`);
  for (const o of controls) {
    check(o.x >= -1 && o.y >= -1 && o.x + o.w <= f.w + 1 && o.y + o.h <= f.h + 1,
      `${label}: ${o.name} at ${o.x},${o.y} ${o.w}x${o.h} is cut off the ${f.w}x${f.h} canvas`);
  }
}

const shot = (page, name) => page.screenshot({ path: path.join(outDir, name) });

// ---- the tests ------------------------------------------------------------------------------------

const tests = [];
const test = (name, fn) => tests.push({ name, fn });

for (const [label, viewport] of [["412x915", phone(412, 915)], ["915x412", phone(915, 412)],
  ["1024x768", tablet(1024, 768)], ["768x1024", tablet(768, 1024)]]) {
  test(`${label}: the menu and the name screen whole, reached by touch`, async ({ browser, url }) => {
    const { context, page } = await open(browser, url, viewport);
    await checkWhole(page, `${label} menu`);
    await shot(page, `${label}-menu.png`);
    await tap(page, "nameBtn");
    await waitText(page, "Your name");
    await sleep(1200);
    await checkWhole(page, `${label} name`);
    await shot(page, `${label}-name.png`);
    await tap(page, "_backBtnArea");
    await waitText(page, "Pick your test");
    await context.close();
  });
}

test("turned to landscape in the middle of a name test, it is finished there by touch",
  async ({ browser, url }) => {
    const { context, page } = await open(browser, url, phone(412, 915));
    await tap(page, "nameBtn");
    await waitText(page, "Your name");
    await sleep(1200);
    await tap(page, "_yourNameArea");
    await sleep(200);
    await page.keyboard.type("Romeo", { delay: 30 });
    await tap(page, "_theirNameArea");
    await sleep(200);
    await page.keyboard.type("Juliet", { delay: 30 });
    await page.setViewport(phone(915, 412));
    await checkWhole(page, "turned, names typed");
    await shot(page, "turned-1-names.png");
    await tap(page, "_testBtn");
    await waitText(page, "Analysing", 5000);
    const end = Date.now() + 20000;
    while (Date.now() < end && !(await texts(page)).includes("Again")) {
      if ((await dump(page)).some((o) => o.name === "testAdClose" && o.visible)) {
        await checkWhole(page, "turned, advert");
        await shot(page, "turned-2-advert.png");
        await tap(page, "testAdClose");
      }
      await sleep(200);
    }
    await waitText(page, "Again", 1000);
    await checkWhole(page, "turned, result");
    await shot(page, "turned-3-result.png");
    await tap(page, "_testBtn");  // Again
    await sleep(1500);
    await waitText(page, "Test");
    await checkWhole(page, "turned, again");
    await tap(page, "_backBtnArea");
    await waitText(page, "Pick your test");
    await sleep(1200);
    await checkWhole(page, "turned, back on the menu");
    await shot(page, "turned-4-menu.png");
    // Turned back: the portrait canvas covers the viewport again.
    await page.setViewport(phone(412, 915));
    await checkWhole(page, "turned back");
    const f = await fit(page);
    check(Math.abs(f.x) < 0.5 && Math.abs(f.y) < 0.5, "turned back, the canvas keeps bars: " + JSON.stringify(f));
    await shot(page, "turned-5-back.png");
    const errors = page.log.filter((l) => l.startsWith("pageerror"));
    check(errors.length === 0, "page errors: " + errors.join("; "));
    await context.close();
  });

// ---- running them ----------------------------------------------------------------------------------

check(fs.existsSync(path.join(site, "index.html")), "build/web is not built (scripts/web)");
const { server, url } = await serve();
const browser = await puppeteer.launch({
  executablePath: chromium,
  headless: true,
  args: ["--no-sandbox", "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
    "--disable-gpu-sandbox", "--no-first-run", "--disable-background-networking"],
});
let failed = 0;
for (const t of tests) {
  const start = Date.now();
  try {
    await t.fn({ browser, url });
    console.log(`ok   ${t.name} (${Date.now() - start} ms)`);
  } catch (e) {
    failed++;
    console.log(`FAIL ${t.name}: ${e instanceof Failure ? e.message : e.stack}`);
  }
}
await browser.close();
server.kill();
console.log(failed ? `${failed} of ${tests.length} failed` : `all ${tests.length} passed`);
process.exit(failed ? 1 : 0);
