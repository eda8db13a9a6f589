// Writes the site's service worker: the worker's source bundled with Workbox's modules, with the
// revisioned list of the given first-load files injected.
//
//   node tools/web/build-sw.mjs SOURCE SITE FILE...
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { rollup } from "rollup";
import { nodeResolve } from "@rollup/plugin-node-resolve";
import replace from "@rollup/plugin-replace";
import terser from "@rollup/plugin-terser";
import { injectManifest } from "workbox-build";

const here = path.dirname(fileURLToPath(import.meta.url));
const [source, site, ...files] = process.argv.slice(2);
if (!source || !site || !files.length) {
  console.error("usage: build-sw.mjs SOURCE SITE FILE...");
  process.exit(2);
}

const bundle = await rollup({
  input: source,
  plugins: [
    nodeResolve({ modulePaths: [path.join(here, "node_modules")], browser: true }),
    replace({ preventAssignment: true, "process.env.NODE_ENV": JSON.stringify("production") }),
    terser(),
  ],
});
const tmp = fs.mkdtempSync(path.join(os.tmpdir(), "cupidore-sw-"));
const bundled = path.join(tmp, "sw.js");
await bundle.write({ file: bundled, format: "iife" });
await bundle.close();

const { count, size, warnings } = await injectManifest({
  swSrc: bundled,
  swDest: path.join(site, "sw.js"),
  globDirectory: site,
  globPatterns: files,
  // Names with a content hash need no revision: a new content is a new name.
  dontCacheBustURLsMatching: /\.[0-9a-f]{10}\.[a-z0-9]+$/,
  maximumFileSizeToCacheInBytes: 64 << 20,
});
fs.rmSync(tmp, { recursive: true, force: true });
for (const w of warnings) console.error("build-sw: " + w);
const listed = count;
if (listed !== files.length) {
  console.error(`build-sw: ${files.length} files asked for, ${listed} found in ${site}`);
  process.exit(1);
}
console.log(`service worker: ${listed} files, ${(size / 1024).toFixed(0)} KiB`);
