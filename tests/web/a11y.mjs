// Browser tests of the web build for screen readers and the keyboard, at a phone's viewport with
// touch: the page's accessibility tree (as Chromium gives it to assistive technology) on each
// screen, a name test done only through that tree, a palm test done only with the keyboard, and
// axe-core on every screen. Screenshots go to out/web/a11y-*.png.
//
//   node tests/web/a11y.mjs [--only TEXT] [--figures]    (scripts/web must have built build/web)
//
// --figures measures instead what the page's elements cost: the page's script time per frame
// through a name test with them and without them, and the bytes they add to the first load
// (against build/web-base, a build without them, when it is there). Written to
// out/web/a11y-figures.txt.
import { spawnSync } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import zlib from "node:zlib";
import { createRequire } from "node:module";
import {
  Failure, LOAD, PHONE, STEP, check, desktop, dump, newPage, openApp, outDir, ready, root,
  runSuite, shot, site, state, turns, until, waitLog, waitText,
} from "./run.mjs";

const require = createRequire(import.meta.url);
const axeSource = fs.readFileSync(require.resolve("axe-core/axe.min.js"), "utf8");
const pictures = path.join(root, "tests/data/pictures");

// ---- the accessibility tree ------------------------------------------------------------------

// The page's accessibility tree, as Chromium hands it to a screen reader: the nodes a user can
// reach (buttons, text boxes, headings, regions), in document order, with their DOM nodes.
const ROLES = new Set(["button", "textbox", "heading", "region"]);
async function axTree(page) {
  page.cdp = page.cdp || await page.createCDPSession();
  const { nodes } = await page.cdp.send("Accessibility.getFullAXTree");
  const prop = (n, name) => (n.properties || []).find((p) => p.name === name)?.value?.value;
  return nodes.filter((n) => !n.ignored && ROLES.has(n.role?.value)).map((n) => ({
    role: n.role.value, name: n.name?.value || "", value: n.value?.value,
    focused: !!prop(n, "focused"), backend: n.backendDOMNodeId,
  }));
}
const said = (nodes) => nodes.map((n) => `${n.role} "${n.name}"`);

// Waits until the tree lists exactly `expected` (role "name" lines, in reading order), and the
// object named `rest` is at rest, and returns the tree.
async function treeIs(page, expected, what, rest) {
  let got = [];
  await until(() => `${what}: the tree lists\n        ${said(got).join("\n        ")}\n      not\n        ` +
    expected.join("\n        "), async () => {
    got = await axTree(page);
    return JSON.stringify(said(got)) === JSON.stringify(expected);
  }, STEP, 100);
  // Its controls take a touch (and so an activation) once the screen has come in whole.
  if (rest) await ready(page, rest);
  return got;
}
// A node of the tree by role and name, once it is there.
async function node(page, role, name) {
  return until(async () => `no ${role} "${name}" in the tree: ` + said(await axTree(page)).join(", "),
    async () => (await axTree(page)).find((n) => n.role === role && n.name === name), STEP, 100);
}
// What a screen reader does with a node: moves its focus there, or activates it (the DOM
// node's default action, a click).
async function focusNode(page, n) {
  await page.cdp.send("DOM.focus", { backendNodeId: n.backend });
}
async function activateNode(page, n) {
  const { object } = await page.cdp.send("DOM.resolveNode", { backendNodeId: n.backend });
  await page.cdp.send("Runtime.callFunctionOn", { objectId: object.objectId,
    functionDeclaration: "function () { this.click(); }" });
}
// The live regions' texts.
const spoken = (page) => page.evaluate(() => ({
  polite: [...document.querySelectorAll("#status p")].map((p) => p.textContent),
  assertive: [...document.querySelectorAll("#alert p")].map((p) => p.textContent),
}));

// Each element lies over its control: the element a touch at the control's centre meets is the
// one named as the control. (Elements follow a moving control within a tenth of a second: the
// look is taken again until it holds.)
async function elementsOverControls(page) {
  let wrong = [];
  await until(() => wrong.join("; "), async () => {
    const objs = (await dump(page)).filter((o) => o.access && o.visible &&
      (o.access.role === "button" || o.access.role === "textbox"));
    const scale = await page.evaluate(() => window.innerWidth / 720);
    const met = await page.evaluate((points) => points.map(([x, y]) => {
      const el = document.elementFromPoint(x, y);
      return el && (el.getAttribute("aria-label") || el.textContent);
    }), objs.map((o) => [(o.x + o.w / 2) * scale, (o.y + o.h / 2) * scale]));
    wrong = objs.map((o, i) => met[i] === o.access.label ? null :
      `a touch on ${o.name} ("${o.access.label}") meets "${met[i]}"`).filter(Boolean);
    return wrong.length === 0;
  }, 5000, 100);
}

// axe-core's rules on the page as it is: no violations.
async function axe(page, what) {
  if (!(await page.evaluate(() => !!window.axe))) await page.evaluate(axeSource);
  const violations = await page.evaluate(async () => (await window.axe.run(document,
    { resultTypes: ["violations"] })).violations.map((v) =>
    `${v.id}: ${v.help} (${v.nodes.map((n) => n.target.join(" ")).join(", ")})`));
  check(violations.length === 0, `axe on ${what}: ` + violations.join("; "));
}

// One screen: its tree is exactly `expected`, its elements lie over their controls, axe finds
// nothing, and a screenshot is kept.
async function screen(page, name, expected, rest) {
  const tree = await treeIs(page, expected, name, rest);
  await elementsOverControls(page);
  await axe(page, name);
  await shot(page, `a11y-${name}.png`);
  return tree;
}

// ---- the screens' trees -------------------------------------------------------------------------

const MENU = ['heading "Cupidore"', 'button "Name Match"', 'button "Palm Match"', 'button "Photo Match"',
  'button "More Games"', 'region "Advertisement"'];
const NAMES = ['heading "Name Match"', 'textbox "Your name"', 'textbox "Their name"', 'button "Test"',
  'button "Back"'];
const palms = (yours = "Your photo", theirs = "Their photo") => ['heading "Palm Match"', `button "${yours}"`,
  `button "${theirs}"`, 'button "Test"', 'button "Back"'];
const PALMS = palms();
const PICK = ['heading "Select"', 'button "Camera"', 'button "Gallery"'];

// ---- the desktop's answers ----------------------------------------------------------------------

// What the desktop app says (its polite announcements) and shows for a name test with the same
// names at the same size.
function desktopNameTest(yours, theirs, seed) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), "cupidore-a11y-"));
  const w = Math.round(PHONE.width * PHONE.deviceScaleFactor), h = Math.round(PHONE.height * PHONE.deviceScaleFactor);
  fs.writeFileSync(path.join(dir, "s.script"), [
    "settle", "ads heyzap interstitial nofill", "tap nameBtn", "wait 1.1",
    "tap _yourNameArea", `type ${yours}`, "tap _theirNameArea", `type ${theirs}`,
    "tap _testBtn", "wait 9", "dump result.jsonl", ""].join("\n"));
  const r = spawnSync(desktop, ["--headless", "--seed", String(seed), "--size", `${w}x${h}`, "--script", path.join(dir, "s.script"),
    "--out", dir, "--data", path.join(dir, "data")], { encoding: "utf8", env: { ...process.env, SDL_VIDEODRIVER: "dummy" } });
  check(r.status === 0, "the desktop run failed: " + r.stderr);
  const objs = fs.readFileSync(path.join(dir, "result.jsonl"), "utf8").split("\n").filter(Boolean).map((l) => JSON.parse(l));
  fs.rmSync(dir, { recursive: true, force: true });
  const stage = objs.find((o) => o.announcements);
  return {
    perc: objs.find((o) => o.name === "_percTf").text,
    comment: objs.find((o) => o.name === "_commentTf").text,
    polite: (stage ? stage.announcements : []).filter((a) => a.politeness === "polite").map((a) => a.text),
  };
}

// ---- the tests ------------------------------------------------------------------------------------

const tests = [];
const test = (name, fn) => tests.push({ name, fn });

test("the page: its language, title, zoom and the canvas's touch rules", async ({ context, url }) => {
  const page = await openApp(context, url, PHONE);
  const items = await page.evaluate(() => ({
    lang: document.documentElement.lang, title: document.title,
    viewport: document.querySelector('meta[name="viewport"]').content,
    touch: getComputedStyle(document.getElementById("canvas")).touchAction,
  }));
  check(items.lang === "en" && items.title.length > 0, "no language or title: " + JSON.stringify(items));
  check(!/user-scalable\s*=\s*(no|0)|maximum-scale/.test(items.viewport), "the viewport forbids zoom: " + items.viewport);
  check(items.touch === "none", "the canvas lets the browser pinch-zoom: " + items.touch);
  // The language the app shows, whichever the browser prefers (in a context of its own: one
  // tab at a time keeps the data folder).
  await page.close();
  const other = await newPage(context, PHONE);
  await other.goto(url + "?lang=pt", { waitUntil: "domcontentloaded" });
  await waitLog(other, "Language: pt", LOAD);
  await until("the document's language is not the app's", () =>
    other.evaluate(() => document.documentElement.lang === "pt-BR"));
});

test("every screen's tree lists exactly its visible controls, over them; axe finds nothing",
  async ({ context, url }) => {
    const page = await openApp(context, url, PHONE);
    await screen(page, "menu", MENU, "nameBtn");
    await activateNode(page, await node(page, "button", "Palm Match"));
    await screen(page, "palm", PALMS, "_testBtn");
    // A popup makes what lies beneath it inert.
    await activateNode(page, await node(page, "button", "Your photo"));
    await screen(page, "palm-pick", PICK, "galleryBtn");
    // A picture that cannot be used: the alert is said at once, and is a popup of its own.
    const [chooser] = await Promise.all([page.waitForFileChooser({ timeout: STEP }),
      activateNode(page, await node(page, "button", "Gallery"))]);
    await chooser.accept([path.join(pictures, "huge-header.jpg")]);
    const alert = await until(async () => "no alert said: " + JSON.stringify(await spoken(page)),
      async () => (await spoken(page)).assertive.length && (await spoken(page)).assertive);
    check(alert.join(" ").includes("Image is not supported."), "the alert says " + JSON.stringify(alert));
    const alertTree = await until("no alert popup in the tree", async () => {
      const tree = await axTree(page);
      return tree.some((n) => n.name === "OK") && said(tree);
    });
    await screen(page, "palm-alert", alertTree);
    check(!alertTree.some((n) => n.includes("Test")), "the alert leaves the screen beneath it in the tree");
    await activateNode(page, await node(page, "button", "OK"));
    await treeIs(page, PALMS, "the palm screen after the alert", "_testBtn");
    await activateNode(page, await node(page, "button", "Back"));
    await treeIs(page, MENU, "the menu again", "nameBtn");
    await activateNode(page, await node(page, "button", "Name Match"));
    await screen(page, "names", NAMES, "_testBtn");
  });

test("a name test through the tree alone: the live region says the desktop's result",
  async ({ context, url }) => {
    // The comment is drawn at random: the page and the desktop draw from the same seed.
    const seed = 7;
    const page = await newPage(context, PHONE);
    await page.evaluateOnNewDocument((n) => { window.cupidoreArguments = ["--seed", String(n)]; }, seed);
    await openApp(context, url, PHONE, page);
    const [yours, theirs] = ["Ada Lovelace", "Charles"];
    await activateNode(page, await node(page, "button", "Name Match"));
    await treeIs(page, NAMES, "the name screen", "_testBtn");
    for (const [label, name] of [["Your name", yours], ["Their name", theirs]]) {
      await focusNode(page, await node(page, "textbox", label));
      await page.waitForFunction(() => document.activeElement && document.activeElement.id === "text-input",
        { timeout: STEP }).catch(() => { throw new Failure(`focusing "${label}" does not give the keyboard to it`); });
      await page.keyboard.type(name, { delay: 20 });
      // The text box holds the typed name, as the field shows it.
      await until(async () => `"${label}" does not hold "${name}": ` + JSON.stringify(await axTree(page)),
        async () => (await axTree(page)).some((n) => n.role === "textbox" && n.name === label && n.value === name));
    }
    await shot(page, "a11y-names-typed.png");
    await activateNode(page, await node(page, "button", "Test"));
    await until(async () => "no Analysing said: " + JSON.stringify(await spoken(page)),
      async () => (await spoken(page)).polite.includes("Analysing"));
    // The advert, if one comes, is labelled as one, and closed through its button.
    const closed = await until(async () => "no result said: " + JSON.stringify(await spoken(page)), async () => {
      const tree = await axTree(page);
      const ad = tree.find((n) => n.role === "region");
      if (ad) {
        await axe(page, "the advert");
        await shot(page, "a11y-advert.png");
        const close = tree.find((n) => n.role === "button");
        check(close && tree.filter((n) => n.role === "button").length === 1,
          "the advert's screen has more than its close: " + said(tree));
        await activateNode(page, close);
        return "advert";
      }
      return (await spoken(page)).polite.length > 1 && !(await spoken(page)).polite.at(-1).includes("Analysing") && "result";
    }, STEP, 100);
    const desk = desktopNameTest(yours, theirs, seed);
    let words = null;
    await until(() => `the live region says ${JSON.stringify(words)}, not ${desk.perc} and "${desk.comment}"`, async () => {
      words = (await spoken(page)).polite;
      const all = words.join(" ");
      return all.includes(desk.perc) && all.includes(desk.comment);
    });
    check(JSON.stringify(words.slice(-desk.polite.length + 1)) === JSON.stringify(desk.polite.slice(-desk.polite.length + 1)),
      `the page says ${JSON.stringify(words)}, the desktop ${JSON.stringify(desk.polite)}`);
    // The result: the percentage and comment are said, not listed; the share button sits
    // between the fields, by the heart.
    await screen(page, "name-result", ['heading "Name Match"', 'textbox "Your name"', 'button "Share"',
      'textbox "Their name"', 'button "Again"', 'button "Back"'], "backBtnTf");
    console.log(`      (advert: ${closed === "advert" ? "closed through the tree" : "none"})`);
  });

// Tab until the focused element is named `name` (at most a screen's worth of controls).
async function tabTo(page, name, shift = false) {
  for (let i = 0; i < 12; ++i) {
    const at = await page.evaluate(() => {
      const el = document.activeElement;
      return el && (el.getAttribute("aria-label") || el.textContent);
    });
    if (at === name) return;
    if (shift) await page.keyboard.down("Shift");
    await page.keyboard.press("Tab");
    if (shift) await page.keyboard.up("Shift");
    await new Promise((r) => setTimeout(r, 30));
  }
  throw new Failure(`Tab never reached "${name}": ` + said(await axTree(page)).join(", "));
}

test("a palm test with the keyboard alone, file chooser included", async ({ context, url }) => {
  const page = await openApp(context, url, PHONE);
  await tabTo(page, "Palm Match");
  // The app's focus follows the page's: its ring is drawn around the focused control.
  await until("the app's focus does not follow the page's", async () =>
    (await dump(page)).some((o) => o.access && o.access.focused && o.access.label === "Palm Match"));
  await shot(page, "a11y-keys-menu-focus.png");
  await page.keyboard.press("Enter");
  await treeIs(page, PALMS, "the palm screen", "_testBtn");
  const slots = [["Your photo", "orientation-6.jpg", palms("Your photo, chosen")],
    ["Their photo", "orientation-1.jpg", palms("Your photo, chosen", "Their photo, chosen")]];
  for (const [slot, file, after] of slots) {
    await tabTo(page, slot);
    await page.keyboard.press("Enter");
    await treeIs(page, PICK, "the picture popup", "galleryBtn");
    // The popup holds the focus: Tab goes round its own buttons.
    await tabTo(page, "Gallery");
    // The chooser is watched for before the key goes (the watch takes a moment to start).
    const opened = page.waitForFileChooser({ timeout: STEP });
    await turns(page);
    await page.keyboard.press("Enter");
    const chooser = await opened.catch((e) => {
      throw new Failure(`Enter on Gallery for ${slot} opened no file chooser (${e.message})`);
    });
    await chooser.accept([path.join(pictures, file)]);
    await treeIs(page, after, `the palm screen once ${slot} is filled`, "_testBtn");
  }
  await shot(page, "a11y-keys-palms.png");
  await tabTo(page, "Test");
  await page.keyboard.press("Enter");
  await until(async () => "no result: " + said(await axTree(page)).join(", "), async () => {
    const tree = await axTree(page);
    if (tree.some((n) => n.role === "region")) {
      await tabTo(page, tree.find((n) => n.role === "button").name);
      await page.keyboard.press("Enter");
      return false;
    }
    return tree.some((n) => n.name === "Again");
  }, STEP, 200);
  await shot(page, "a11y-keys-result.png");
});

// ---- figures ----------------------------------------------------------------------------------------

// The page's script time per frame through a name test, with the elements and without them,
// each run twice in turn; and the first-load bytes against a build without them.
async function figures({ browser, url }) {
  const lines = [];
  const say = (l) => { lines.push(l); console.log(l); };
  const run = async (withElements) => {
    const context = await browser.createBrowserContext();
    try {
      const page = await newPage(context, PHONE);
      if (!withElements) await page.evaluateOnNewDocument(() => { window.cupidoreWithoutElements = true; });
      await openApp(context, url, PHONE, page);
      const cdp = await page.createCDPSession();
      await cdp.send("Performance.enable");
      const metrics = async () => Object.fromEntries((await cdp.send("Performance.getMetrics")).metrics.map((m) => [m.name, m.value]));
      const before = await metrics(), s0 = await state(page);
      // The same name test by touch for both: taps at the controls' places.
      const scale = PHONE.width / 720;
      const tapAt = async (name) => {
        const o = await ready(page, name);
        await page.touchscreen.tap((o.x + o.w / 2) * scale, (o.y + o.h / 2) * scale);
      };
      await tapAt("nameBtn");
      await waitText(page, "Your name");
      await tapAt("_yourNameArea");
      await page.keyboard.type("abc", { delay: 30 });
      await tapAt("_theirNameArea");
      await page.keyboard.type("abd", { delay: 30 });
      await tapAt("_testBtn");
      await until("no result", async () => {
        const d = await dump(page);
        if (d.some((o) => o.name === "testAdClose" && o.visible)) await tapAt("testAdClose");
        return d.some((o) => o.visible && o.text === "Again");
      }, STEP, 1000);
      const after = await metrics(), s1 = await state(page);
      const turns = s1.turns - s0.turns;
      const mirror = withElements ? await page.evaluate(() => JSON.parse(UTF8ToString(Module._pf_web_access_stats()))) : null;
      return { script: (after.ScriptDuration - before.ScriptDuration) * 1000 / turns, turns, mirror };
    } finally {
      await context.close();
    }
  };
  const runs = { with: [], without: [] };
  for (let i = 0; i < 2; ++i) {
    runs.without.push(await run(false));
    runs.with.push(await run(true));
  }
  const mean = (xs) => xs.reduce((a, b) => a + b, 0) / xs.length;
  const w = mean(runs.with.map((r) => r.script)), wo = mean(runs.without.map((r) => r.script));
  say(`script time per turn of the loop through a name test (CDP ScriptDuration / turns, 2 runs each):`);
  say(`  with the elements ${w.toFixed(3)} ms, without ${wo.toFixed(3)} ms: +${(w - wo).toFixed(3)} ms a frame, ratio ${(w / wo).toFixed(3)}`);
  for (const r of runs.with) {
    say(`  the mirror's own time (in the program, the page's DOM work included): ${(r.mirror.ms / r.mirror.turns).toFixed(4)} ms a turn ` +
      `over ${r.mirror.turns} turns; lists built ${r.mirror.built}, sent ${r.mirror.sent}`);
  }
  // The first load: what of it differs from a build without the elements.
  const base = path.join(root, "build/web-base");
  if (fs.existsSync(base)) {
    const first = (dir) => {
      const html = fs.readFileSync(path.join(dir, "index.html"), "utf8");
      const js = html.match(/"(page\.[0-9a-f]+\.js)"/)[1];
      const pageJs = fs.readFileSync(path.join(dir, js), "utf8");
      const files = ["index.html", js, ...Object.values(JSON.parse(pageJs.match(/var HASHED = (\{[^}]*\})/)[1]))];
      return Object.fromEntries(files.map((f) => {
        const p = path.join(dir, f), br = p + ".br";
        return [f.replace(/\.[0-9a-f]{10}\./, "."), fs.existsSync(br) ? fs.statSync(br).size : zlib.gzipSync(fs.readFileSync(p)).length];
      }));
    };
    const a = first(site), b = first(base);
    let total = 0;
    say("first-load bytes as served (Brotli), this build against build/web-base:");
    for (const f of Object.keys(a)) {
      const d = a[f] - (b[f] || 0);
      total += d;
      say(`  ${f.padEnd(20)} ${String(a[f]).padStart(9)}  ${String(b[f] || 0).padStart(9)}  ${d >= 0 ? "+" : ""}${d}`);
    }
    say(`  total +${total} bytes (${(total / 1024).toFixed(1)} KiB)`);
  } else {
    say("first-load bytes: no build/web-base to compare with");
  }
  fs.writeFileSync(path.join(outDir, "a11y-figures.txt"), lines.join("\n") + "\n");
}

// ---- running ----------------------------------------------------------------------------------------

await runSuite(tests, figures);
