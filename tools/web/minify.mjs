// Makes the page's script small for the first load: its comments and long names go, its
// behaviour stays. The source in the tree stays readable.
//
//   node tools/web/minify.mjs IN OUT
import fs from "node:fs";
import { minify } from "terser";

const [input, output] = process.argv.slice(2);
if (!input || !output) {
  console.error("usage: minify.mjs IN OUT");
  process.exit(2);
}
const result = await minify(fs.readFileSync(input, "utf8"), {
  ecma: 2017,
  compress: { passes: 2 },
  mangle: true,
  format: { comments: false },
});
fs.writeFileSync(output, result.code);
