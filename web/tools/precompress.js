// Writes FILE.br (brotli, quality 11) and FILE.gz (gzip -9) beside each file
// of a built site that compresses, as static hosts serve them (nginx's
// brotli_static and gzip_static, for one). Fonts and pictures are
// compressed already and are left alone.
//   node precompress.js SITE
"use strict";
const fs = require("fs");
const path = require("path");
const zlib = require("zlib");

const compressible = /\.(html|js|css|wasm|webmanifest|json|svg)$/;

function filesUnder(dir) {
  const out = [];
  for (const entry of fs.readdirSync(dir, { withFileTypes: true })) {
    const full = path.join(dir, entry.name);
    if (entry.isDirectory()) out.push(...filesUnder(full));
    else if (compressible.test(entry.name)) out.push(full);
  }
  return out;
}

const site = path.resolve(process.argv[2] || ".");
let before = 0, after = 0;
for (const file of filesUnder(site)) {
  const data = fs.readFileSync(file);
  const br = zlib.brotliCompressSync(data, { params: {
    [zlib.constants.BROTLI_PARAM_QUALITY]: zlib.constants.BROTLI_MAX_QUALITY,
    [zlib.constants.BROTLI_PARAM_SIZE_HINT]: data.length } });
  fs.writeFileSync(file + ".br", br);
  fs.writeFileSync(file + ".gz", zlib.gzipSync(data, { level: 9 }));
  before += data.length;
  after += br.length;
}
console.log("Compressed: " + (before / 1024).toFixed(0) + " KB of text and wasm to " + (after / 1024).toFixed(0) + " KB (brotli)");
