// Records how Chromium's <input dir=auto> edits the cases of the text input's editing table
// (tests/unit/controls/TextInputTest.cpp): for each case the caret's offset (in UTF-16 units)
// and the value after every key. Prints one line of JSON per case.
//
// usage: node tests/web/editing_reference.mjs   (after npm ci in tests/web)
import puppeteer from "puppeteer-core";

const cases = [
  ["Ali محمد 2", "End", ["ArrowLeft", "ArrowLeft", "ArrowLeft"]],
  ["Sara سارة", "Home", Array(10).fill("ArrowRight")],
  ["محمد Ali", "End", ["ArrowLeft", "ArrowLeft", "ArrowRight", "ArrowRight"]],
  ["प्रियंका", "End", ["Backspace", "Backspace", "Backspace"]],
  ["प्रियंका", "Home", ["ArrowRight", "Delete"]],
  ["ที่นา", "End", ["ArrowLeft", "ArrowLeft", "Backspace"]],
  ["مُحَمَّد", "End", ["Backspace", "Backspace", "Backspace"]],
  ["שָׂרָה", "End", ["Backspace", "Backspace", "Backspace"]],
  ["Jose\u0301", "End", ["Backspace", "Backspace"]],
  ["Ann 👨‍👩‍👧", "End", ["Backspace", "Backspace"]],
  ["🇯🇵🇰🇷", "End", ["Backspace", "Backspace"]],
  ["a1️⃣", "End", ["Backspace"]],
  ["a👍🏽", "End", ["ArrowLeft", "ArrowRight", "Backspace"]],
  ["❤️x", "End", ["ArrowLeft", "Backspace"]],
  ["\u1100\u1161\u11a8", "End", ["Backspace", "Backspace"]],
  ["👍🏽a👨‍👩‍👧", "Home", ["Delete", "Delete", "Delete"]],
];

const browser = await puppeteer.launch({
  executablePath: process.env.CHROMIUM || "/usr/bin/chromium", headless: true,
  args: ["--no-sandbox", "--no-first-run"] });
const page = await browser.newPage();
await page.setContent("<input id=f dir=auto style='font-size:40px;width:520px'>");
for (const [text, start, keys] of cases) {
  await page.evaluate((t) => { const f = document.getElementById("f"); f.value = t; f.focus(); }, text);
  await page.keyboard.press(start);
  const steps = [];
  for (const k of keys) {
    await page.keyboard.press(k);
    steps.push(await page.evaluate(() => {
      const f = document.getElementById("f");
      return [f.value, f.selectionStart];
    }));
  }
  console.log(JSON.stringify({ text, start, keys, steps }));
}
await browser.close();
