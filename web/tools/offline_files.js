// Fills the site's service worker (sw.js, copied from web/site) with the
// list of the site's files and a version made from their contents, so a
// rebuilt site with any changed file is a new version and an unchanged one
// is not.   node offline_files.js SITE
"use strict";
const crypto = require("crypto");
const fs = require("fs");
const path = require("path");

const site = path.resolve(process.argv[2] || ".");
const worker = path.join(site, "sw.js");

function filesUnder(dir) {
  const out = [];
  for (const entry of fs.readdirSync(dir, { withFileTypes: true }).sort((a, b) => (a.name < b.name ? -1 : 1))) {
    const full = path.join(dir, entry.name);
    if (entry.isDirectory()) out.push(...filesUnder(full));
    else out.push(full);
  }
  return out;
}

// The .br and .gz copies beside a file (precompress.js) are the server's, not the site's.
const files = filesUnder(site).filter((f) => f !== worker && !/\.(br|gz)$/.test(f)).map((f) => path.relative(site, f).split(path.sep).join("/"));
const hash = crypto.createHash("sha256");
for (const file of files) {
  hash.update(file + "\0");
  hash.update(fs.readFileSync(path.join(site, file)));
}
const version = hash.digest("hex").slice(0, 16);
const template = fs.readFileSync(worker, "utf8");
const filled = template
  .replace(/^const VERSION = .*;$/m, "const VERSION = " + JSON.stringify(version) + ";")
  .replace(/^const FILES = .*;$/m, "const FILES = " + JSON.stringify(files) + ";");
if (filled === template || !filled.includes(version)) {
  console.error("offline_files: " + worker + " has no VERSION and FILES lines to fill");
  process.exit(1);
}
fs.writeFileSync(worker, filled);
console.log("Offline copy: " + files.length + " files, version " + version);
