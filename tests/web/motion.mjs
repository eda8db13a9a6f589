// Browser test of reduced motion: the web build in Debian's Chromium at a phone's viewport with
// touch, the page asking for less motion (prefers-reduced-motion: reduce). A screen change is
// then a cross-fade: every screenshot taken in the middle of it is, pixel for pixel, a blend of
// the screen before and the screen after, the circle overlay never shows and the heart stays
// where it is. When the page stops asking, the heart swings and the next change is the circle. Screenshots go to out/web/motion/.
//
//   node tests/web/motion.mjs     (scripts/web must have built build/web)
import fs from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { PHONE, Failure, check, dump, findNamed, launch, newPage, openApp, ready, serve, tap, until }
  from "./run.mjs";

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../..");
const outDir = path.join(root, "out/web/motion");
fs.mkdirSync(outDir, { recursive: true });

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const shown = (d, name) => d.some((o) => o.name === name && o.visible && o.alpha > 0.01);
const background = (d) => d.filter((o) => o.name === "_quad1" || o.name === "_quad2")
  .map((o) => `${o.color}@${o.alpha}`).join();

// How far `mid` is from a blend of `before` and `after` (base64 PNGs of one size): the blend's
// share of `before`, worked out from the pixels that differ most, and the fraction of colour
// channels more than 8 off that blend. Rows from `skip[0]` to `skip[1]` (CSS pixels) are left
// out.
async function blendOf(page, before, mid, after, skip) {
  return page.evaluate(async (shots, skip) => {
    const pixels = await Promise.all(shots.map(async (src) => {
      const img = new Image();
      img.src = "data:image/png;base64," + src;
      await img.decode();
      const c = document.createElement("canvas");
      c.width = img.width; c.height = img.height;
      const g = c.getContext("2d");
      g.drawImage(img, 0, 0);
      return { width: c.width, data: g.getImageData(0, 0, c.width, c.height).data };
    }));
    const [b, m, a] = pixels.map((p) => p.data);
    const width = pixels[0].width;
    const row0 = Math.floor(skip[0] * devicePixelRatio), row1 = Math.ceil(skip[1] * devicePixelRatio);
    const kept = (i) => { const y = Math.floor(i / 4 / width); return y < row0 || y > row1; };
    const ratios = [];
    for (let i = 0; i < b.length; i += 4 * 7) {
      for (let k = 0; k < 3; k++) {
        if (!kept(i)) continue;
        const d = b[i + k] - a[i + k];
        if (Math.abs(d) > 60) ratios.push((m[i + k] - a[i + k]) / d);
      }
    }
    ratios.sort((x, y) => x - y);
    const share = ratios.length ? ratios[ratios.length >> 1] : 0;
    let off = 0, channels = 0;
    for (let i = 0; i < b.length; i += 4) {
      if (!kept(i)) continue;
      for (let k = 0; k < 3; k++, channels++) {
        if (Math.abs(m[i + k] - (share * b[i + k] + (1 - share) * a[i + k])) > 8) off++;
      }
    }
    return { share, off: off / channels };
  }, [before, mid, after], skip);
}

const { url, stop } = await serve();
const browser = await launch();
let status = 0;
try {
  const context = await browser.createBrowserContext();
  const page = await newPage(context, PHONE);
  await page.emulateMediaFeatures([{ name: "prefers-reduced-motion", value: "reduce" }]);
  await openApp(context, url, PHONE, page);

  // A screen at rest, then shots as fast as they come while a tap on `control` changes it
  // until `readyName` can be touched; the shots are saved as `label`-*.png.
  async function change(label, control, readyName) {
    // Nothing on the screen moving (the menu's heart may still be filling), but the background.
    let last = "";
    await until(`${label}: the screen never came to rest`, async () => {
      const now = JSON.stringify((await dump(page)).filter((o) => !o.name.startsWith("_quad")));
      const same = now === last;
      last = now;
      return same;
    }, 15000, 300);
    const before = await page.screenshot({ encoding: "base64" });
    const bgBefore = background(await dump(page));
    // The menu's banner (at the foot of the canvas) hides at the tap, before the change begins:
    // it is in no still.
    const skip = await page.evaluate(() => [innerHeight - 100 * innerWidth / 720 - 1, innerHeight]);
    await tap(page, control);
    const mids = [];
    let sawCircle = false, sawStill = false;
    // The next screen's pictures may still be on their way: the change starts once it is built.
    for (const end = Date.now() + 30000; Date.now() < end;) {
      const d = await dump(page);
      sawCircle ||= shown(d, "circleTransition");
      if (shown(d, "screenChangeStill")) {
        sawStill = true;
        mids.push(await page.screenshot({ encoding: "base64", optimizeForSpeed: true }));
      } else if (sawStill || sawCircle) {
        break;
      }
    }
    await ready(page, readyName);
    const after = await page.screenshot({ encoding: "base64" });
    const bgAfter = background(await dump(page));
    const save = (name, b64) => fs.writeFileSync(path.join(outDir, `${label}-${name}.png`), Buffer.from(b64, "base64"));
    save("before", before);
    save("after", after);
    mids.forEach((m, i) => save(`mid-${i}`, m));

    check(sawStill, `${label}: the screen change showed no cross-fade`);
    check(!sawCircle, `${label}: the circle overlay showed although the page asks for less motion`);
    const blends = [];
    // The background changes every 20 s then; a change between the shots would be no blend.
    if (bgBefore !== bgAfter) return blends;
    for (const m of mids) blends.push(await blendOf(page, before, m, after, skip));
    console.log(`${label}: mid-change shots (share of the screen before, channels off the blend): ` +
      blends.map((b) => `${b.share.toFixed(2)} ${(100 * b.off).toFixed(2)} %`).join("; "));
    return blends.filter((b) => b.share > 0.05 && b.share < 0.95);
  }

  // A change lasts half a second: on a slow machine no shot may fall inside it, so the menu and
  // the name test take turns until one does.
  let middle = [];
  for (let i = 0; i < 6 && !middle.length; i++) {
    middle = i % 2 === 0 ? await change(`to-name-${i}`, "nameBtn", "_testBtn")
      : await change(`to-menu-${i}`, "_backBtnArea", "nameBtn");
  }
  check(middle.length > 0, "no shot caught the middle of a cross-fade");
  for (const b of middle)
    check(b.off < 0.002, `a mid-change shot is no blend of the two screens (${(100 * b.off).toFixed(2)} % off)`);
  if (!(await findNamed(page, "_testBtn"))) await change("to-name", "nameBtn", "_testBtn");

  // The heart stays where it is; once the page no longer asks, it swings, and Back is the
  // circle again.
  const heartY = async () => (await dump(page)).find((o) => o.name === "_animCont").y;
  const still = [await heartY(), await sleep(400).then(heartY)];
  check(still[0] === still[1], `the heart moves although the page asks for less motion: ${still}`);
  await page.emulateMediaFeatures([{ name: "prefers-reduced-motion", value: "no-preference" }]);
  const swinging = [await heartY(), await sleep(400).then(heartY)];
  check(swinging[0] !== swinging[1], `the heart does not swing once the page stops asking: ${swinging}`);
  await tap(page, "_backBtnArea");
  await until("Back showed no circle once the page stopped asking for less motion",
    async () => shown(await dump(page), "circleTransition"), 5000, 20);
  console.log("ok    reduced motion: a screen change cross-fades, and the heart stays; without it the heart swings and the circle is back");
} catch (e) {
  status = 1;
  console.log(`FAIL  reduced motion\n      ${e instanceof Failure ? e.message : e.stack}`);
} finally {
  await browser.close();
  await stop();
}
process.exit(status);
