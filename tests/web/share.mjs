// Browser tests of sharing a result from the web build, with the page's navigator.share and
// navigator.canShare replaced before the page loads. A link with two names opens the name
// test filled in; the result's share hands the PNG card, the title, the text and the names
// link to the share sheet; without file sharing the text and link alone go; without any share
// the card is downloaded, the link copied, and a short message says so; a cancelled share is
// a cancel. Hostile links open the app with the fields empty or cut cleanly.
//
//   node tests/web/share.mjs     (scripts/web must have built build/web)
import { spawn } from "node:child_process";
import path from "node:path";
import { fileURLToPath } from "node:url";
import puppeteer from "puppeteer-core";
import { ready } from "./run.mjs";

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../..");
const site = path.join(root, "build/web");
const chromium = process.env.CUPIDORE_CHROMIUM || "/usr/bin/chromium";
const PHONE = { width: 412, height: 915, deviceScaleFactor: 2.625, isMobile: true, hasTouch: true };
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

class Failure extends Error {}
function check(cond, what) {
  if (!cond) throw new Failure(what);
}

async function serve() {
  const server = spawn("python3", [path.join(root, "platform/device/web/page/serve.py"), site, "0"],
    { stdio: ["ignore", "pipe", "inherit"] });
  const url = await new Promise((resolve, reject) => {
    server.stdout.once("data", (d) => resolve(d.toString().trim()));
    server.once("exit", (code) => reject(new Error(`the server stopped (${code})`)));
  });
  return { server, url };
}

// What the page's share sheet is replaced with: "files" (canShare says yes to files), "text"
// (share without files) or "none" (no Web Share API); "cancel" closes the sheet unshared.
function stubShare(kind) {
  window.__shared = [];
  window.__downloads = [];
  window.__copied = [];
  const record = async (data) => {
    const files = [];
    for (const f of data.files || []) {
      const bytes = new Uint8Array(await f.arrayBuffer());
      files.push({ name: f.name, type: f.type, size: bytes.length, head: Array.from(bytes.slice(0, 8)) });
    }
    window.__shared.push({ title: data.title, text: data.text, url: data.url, files });
  };
  if (kind === "none") {
    delete Navigator.prototype.share;
    delete Navigator.prototype.canShare;
    Object.defineProperty(navigator, "share", { value: undefined });
  } else {
    Object.defineProperty(navigator, "canShare",
      { value: (d) => kind !== "text" || !(d && d.files && d.files.length) });
    Object.defineProperty(navigator, "share", {
      value: async (d) => {
        if (kind === "cancel") throw new DOMException("Share canceled", "AbortError");
        await record(d);
      },
    });
  }
  Object.defineProperty(navigator, "clipboard",
    { value: { writeText: async (t) => { window.__copied.push(t); } } });
  HTMLAnchorElement.prototype.click = function () {
    window.__downloads.push(this.download);
  };
}

async function openPage(browser, url, kind) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.emulate({ viewport: PHONE, userAgent: await browser.userAgent() });
  page.log = [];
  page.on("console", (m) => page.log.push(m.text()));
  page.on("pageerror", (e) => page.log.push("pageerror: " + e.message));
  await page.evaluateOnNewDocument(stubShare, kind);
  await page.goto(url, { waitUntil: "domcontentloaded" });
  page.context_ = context;
  return page;
}

async function waitLog(page, text, timeout = 60000) {
  const end = Date.now() + timeout;
  while (Date.now() < end) {
    if (page.log.some((l) => l.includes(text))) return;
    await sleep(50);
  }
  throw new Failure(`no log line "${text}"; last lines:\n  ` + page.log.slice(-8).join("\n  "));
}

async function dump(page) {
  const text = await page.evaluate(() => UTF8ToString(Module._pf_web_dump()));
  return text.split("\n").filter(Boolean).map((l) => JSON.parse(l));
}
async function texts(page) {
  return (await dump(page)).filter((o) => o.visible && o.alpha > 0.01 && o.text).map((o) => o.text);
}
async function waitText(page, text, timeout = 20000) {
  const end = Date.now() + timeout;
  while (Date.now() < end) {
    if ((await texts(page)).includes(text)) return;
    await sleep(100);
  }
  throw new Failure(`no visible text "${text}"; showing: ` + JSON.stringify(await texts(page)));
}
async function tap(page, name) {
  const o = (await dump(page)).filter((d) => d.name === name && d.visible).pop();
  check(o, `nothing named ${name} is visible`);
  const scale = await page.evaluate(() => window.innerWidth / 720);
  await page.touchscreen.tap((o.x + o.w / 2) * scale, (o.y + o.h / 2) * scale);
}

// The two name fields' texts.
async function fields(page) {
  const d = await dump(page);
  const field = (n) => d.find((o) => o.path && o.path.includes(n) && o.name === "text");
  return [field("_yourNameInput"), field("_theirNameInput")].map((o) => (o ? o.text || "" : null));
}

// Opens the name test by its link, runs it to the result and touches the share control.
async function shareNames(browser, url, kind) {
  const page = await openPage(browser, url + "/?names=abc,abd", kind);
  await waitLog(page, "Opening the name test of the launch link");
  await waitText(page, "abc");
  await waitText(page, "abd");
  // Test takes touches once the screen has come in: a tap during its entrance does nothing.
  await ready(page, "_testBtn");
  await tap(page, "_testBtn");
  const end = Date.now() + 30000;
  while (Date.now() < end && !(await texts(page)).includes("Again")) {
    if ((await dump(page)).some((o) => o.name === "testAdClose" && o.visible)) await tap(page, "testAdClose");
    await sleep(200);
  }
  await waitText(page, "Again", 1000);
  check((await texts(page)).includes("73"), "the percentage of abc and abd is 73");
  await tap(page, "_fbBtn");
  return page;
}

const LINK = "?names=abc,abd";
const tests = {
  async "the share sheet gets the PNG card, the title, the text and the link"(browser, url) {
    const page = await shareNames(browser, url, "files");
    await waitLog(page, "Share sheet: shared");
    const shared = await page.evaluate(() => window.__shared);
    check(shared.length === 1, "one share: " + JSON.stringify(shared));
    const s = shared[0];
    check(s.title === "Your names match 73%", "title: " + s.title);
    // The record's info text: the test's info directly followed by the comment shown.
    const comment = (await dump(page)).find((o) => o.name === "_commentTf" && o.visible).text;
    check(s.text.startsWith("A 12,000 year old linguistic algorithm") && s.text.endsWith("love." + comment),
      "text: " + s.text);
    check(s.url.endsWith(LINK), "link: " + s.url);
    check(s.files.length === 1 && s.files[0].type === "image/png" &&
      s.files[0].name === "cupidore-name-73.png", "file: " + JSON.stringify(s.files));
    check(JSON.stringify(s.files[0].head) === JSON.stringify([137, 80, 78, 71, 13, 10, 26, 10]),
      "the file is a PNG");
    check(!page.log.some((l) => l.includes("feed dialog")), "no feed dialog besides");
    await page.context_.close();
  },
  async "without file sharing the text and the link go alone"(browser, url) {
    const page = await shareNames(browser, url, "text");
    await waitLog(page, "Share sheet: shared_text");
    const shared = await page.evaluate(() => window.__shared);
    check(shared.length === 1 && shared[0].files.length === 0 && shared[0].url.endsWith(LINK),
      "text and link only: " + JSON.stringify(shared));
    await page.context_.close();
  },
  async "without any share the card is downloaded and the link copied"(browser, url) {
    const page = await shareNames(browser, url, "none");
    await waitLog(page, "Share sheet: downloaded");
    const { downloads, copied, toast } = await page.evaluate(() => ({
      downloads: window.__downloads, copied: window.__copied,
      toast: (document.getElementById("toast") || {}).textContent }));
    check(downloads.length === 1 && downloads[0] === "cupidore-name-73.png", "download: " + downloads);
    check(copied.length === 1 && copied[0].endsWith(LINK), "copied: " + copied);
    check(toast === "Card downloaded, link copied.", "message: " + toast);
    await page.context_.close();
  },
  async "a cancelled share is a cancel"(browser, url) {
    const page = await shareNames(browser, url, "cancel");
    await waitLog(page, "Share sheet: cancelled");
    const downloads = await page.evaluate(() => window.__downloads);
    check(downloads.length === 0, "nothing downloaded on a cancel");
    check(!page.log.some((l) => l.includes("the share sheet failed")), "no error on a cancel");
    await page.context_.close();
  },
  async "hostile links open the app with empty or cleanly cut names"(browser, url) {
    const cases = [
      ["?names=" + "a".repeat(10240) + ",b", ["", ""]],
      ["?names=An%2,Ben", ["", ""]],
      ["?names=An%00na,B%E2%80%AEen", ["Anna", "Ben"]],
      ["?names=Anna", ["", ""]],
      ["?names=A,B,C", ["", ""]],
      ["?x=%zz&names=" + "%F0%9F%98%8D".repeat(14) + ",b#frag", ["\u{1F60D}".repeat(13), "b"]],
    ];
    for (const [query, want] of cases) {
      const page = await openPage(browser, url + "/" + query, "files");
      if (want[0]) {
        await waitLog(page, "Opening the name test of the launch link");
        await sleep(1500);
        const got = await fields(page);
        check(JSON.stringify(got) === JSON.stringify(want), `${query.slice(0, 60)}: ${JSON.stringify(got)}`);
      } else {
        await waitLog(page, "entered to mainmenu");
        await sleep(500);
        check(!page.log.some((l) => l.includes("Opening the name test")), `${query.slice(0, 60)}: opened`);
      }
      check(!page.log.some((l) => l.startsWith("pageerror")), `${query.slice(0, 60)}: a page error`);
      await page.context_.close();
    }
  },
};

const { server, url } = await serve();
const browser = await puppeteer.launch({
  executablePath: chromium,
  headless: true,
  args: ["--no-sandbox", "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
    "--disable-gpu-sandbox", "--no-first-run", "--disable-background-networking"],
});
let failed = 0;
for (const [name, run] of Object.entries(tests)) {
  try {
    await run(browser, url);
    console.log(`ok   ${name}`);
  } catch (e) {
    failed++;
    console.log(`FAIL ${name}: ${e.message}`);
  }
}
await browser.close();
server.kill();
console.log(failed ? `${failed} share test(s) failed` : "share tests passed");
process.exit(failed ? 1 : 0);
