// Browser test of reduced motion: the web build in Debian's Chromium at a phone's viewport with
// touch, the page asking for less motion (prefers-reduced-motion: reduce). A screen change is
// then a cross-fade: every screenshot taken in the middle of it is, pixel for pixel, a blend of
// the screen before and the screen after, and the circle overlay never shows. When the page
// stops asking, the next change is the circle again. Screenshots go to out/web/motion/.
//
//   node tests/web/motion.mjs     (scripts/web must have built build/web)
import fs from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { PHONE, Failure, check, dump, launch, newPage, openApp, ready, serve, tap, until } from "./run.mjs";

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../..");
const outDir = path.join(root, "out/web/motion");
fs.mkdirSync(outDir, { recursive: true });

const shown = (d, name) => d.some((o) => o.name === name && o.visible && o.alpha > 0.01);
const background = (d) => d.filter((o) => o.name === "_quad1" || o.name === "_quad2")
  .map((o) => `${o.color}@${o.alpha}`).join();

// How far `mid` is from a blend of `before` and `after` (base64 PNGs of one size): the blend's
// share of `before`, worked out from the pixels that differ most, and the fraction of colour
// channels more than 8 off that blend.
async function blendOf(page, before, mid, after) {
  return page.evaluate(async (shots) => {
    const pixels = await Promise.all(shots.map(async (src) => {
      const img = new Image();
      img.src = "data:image/png;base64," + src;
      await img.decode();
      const c = document.createElement("canvas");
      c.width = img.width; c.height = img.height;
      const g = c.getContext("2d");
      g.drawImage(img, 0, 0);
      return g.getImageData(0, 0, c.width, c.height).data;
    }));
    const [b, m, a] = pixels;
    const ratios = [];
    for (let i = 0; i < b.length; i += 4 * 7) {
      for (let k = 0; k < 3; k++) {
        const d = b[i + k] - a[i + k];
        if (Math.abs(d) > 60) ratios.push((m[i + k] - a[i + k]) / d);
      }
    }
    ratios.sort((x, y) => x - y);
    const share = ratios.length ? ratios[ratios.length >> 1] : 0;
    let off = 0, channels = 0;
    for (let i = 0; i < b.length; i += 4) {
      for (let k = 0; k < 3; k++, channels++) {
        if (Math.abs(m[i + k] - (share * b[i + k] + (1 - share) * a[i + k])) > 8) off++;
      }
    }
    return { share, off: off / channels };
  }, [before, mid, after]);
}

const { url, stop } = await serve();
const browser = await launch();
let status = 0;
try {
  const context = await browser.createBrowserContext();
  const page = await newPage(context, PHONE);
  await page.emulateMediaFeatures([{ name: "prefers-reduced-motion", value: "reduce" }]);
  await openApp(context, url, PHONE, page);

  // The menu at rest, then shots as fast as they come while it changes to the name test.
  const before = await page.screenshot({ encoding: "base64" });
  const bgBefore = background(await dump(page));
  await tap(page, "nameBtn");
  const mids = [];
  let sawCircle = false, sawStill = false;
  // The name test's pictures may still be on their way: the change starts once it is built.
  for (const end = Date.now() + 30000; Date.now() < end;) {
    const d = await dump(page);
    sawCircle ||= shown(d, "circleTransition");
    if (shown(d, "screenChangeStill")) {
      sawStill = true;
      mids.push(await page.screenshot({ encoding: "base64" }));
    } else if (sawStill || sawCircle) {
      break;
    }
  }
  await ready(page, "_testBtn");
  const after = await page.screenshot({ encoding: "base64" });
  const bgAfter = background(await dump(page));
  fs.writeFileSync(path.join(outDir, "before.png"), Buffer.from(before, "base64"));
  fs.writeFileSync(path.join(outDir, "after.png"), Buffer.from(after, "base64"));
  mids.forEach((m, i) => fs.writeFileSync(path.join(outDir, `mid-${i}.png`), Buffer.from(m, "base64")));

  check(sawStill, "the screen change showed no cross-fade");
  check(!sawCircle, "the circle overlay showed although the page asks for less motion");
  // The background changes every 20 s then; a change between the shots would be no blend.
  check(bgBefore === bgAfter, `the background changed during the test: ${bgBefore} / ${bgAfter}`);
  const blends = [];
  for (const m of mids) blends.push(await blendOf(page, before, m, after));
  console.log("mid-change shots (share of the screen before, channels off the blend): " +
    blends.map((b) => `${b.share.toFixed(2)} ${(100 * b.off).toFixed(2)} %`).join("; "));
  const middle = blends.filter((b) => b.share > 0.05 && b.share < 0.95);
  check(middle.length > 0, "no shot caught the middle of the cross-fade");
  for (const b of middle)
    check(b.off < 0.002, `a mid-change shot is no blend of the two screens (${(100 * b.off).toFixed(2)} % off)`);

  // The page no longer asks: Back is the circle again.
  await page.emulateMediaFeatures([{ name: "prefers-reduced-motion", value: "no-preference" }]);
  await tap(page, "_backBtnArea");
  await until("Back showed no circle once the page stopped asking for less motion",
    async () => shown(await dump(page), "circleTransition"), 5000, 20);
  console.log("ok    reduced motion: a screen change cross-fades, and the circle is back without it");
} catch (e) {
  status = 1;
  console.log(`FAIL  reduced motion\n      ${e instanceof Failure ? e.message : e.stack}`);
} finally {
  await browser.close();
  await stop();
}
process.exit(status);
