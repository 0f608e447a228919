// Lighthouse 12.2.3 (pinned here) on Debian's chromium, mobile settings and
// its simulated mobile throttling, against the built site served by
// web/tools/serve.js: the three scores, the first frame (first contentful
// paint: the canvas's first drawing) and what a first visit transfers:
// Lighthouse's count of the bytes sent (this server sends the files
// gzipped where it helps) and the same responses gzipped (-9) here.
//   node bench/web/lighthouse.js [SITE_DIR]
"use strict";
const { spawn, execFileSync } = require("child_process");
const fs = require("fs");
const os = require("os");
const path = require("path");
const zlib = require("zlib");

const repo = path.resolve(__dirname, "../..");
const site = path.resolve(process.argv[2] || path.join(repo, "build/web/site"));

function serve() {
  return new Promise((resolve, reject) => {
    const child = spawn(process.execPath, [path.join(repo, "web/tools/serve.js"), site, "0"], { stdio: ["ignore", "pipe", "inherit"] });
    child.stdout.on("data", (d) => {
      const m = /http:\/\/127\.0\.0\.1:\d+\//.exec(String(d));
      if (m) resolve({ child, url: m[0] });
    });
    child.on("exit", (code) => reject(new Error("server ended " + code)));
  });
}

(async () => {
  const { child, url } = await serve();
  const out = path.join(os.tmpdir(), "tockwise-lighthouse.json");
  try {
    execFileSync(path.join(__dirname, "node_modules/.bin/lighthouse"), [url, "--quiet", "--output=json", "--output-path=" + out,
      "--only-categories=performance,accessibility,best-practices", "--form-factor=mobile", "--throttling-method=simulate",
      "--chrome-flags=--headless=new --no-sandbox"], { env: { ...process.env, CHROME_PATH: "/usr/bin/chromium" }, stdio: "inherit" });
  } finally {
    child.kill();
  }
  const lhr = JSON.parse(fs.readFileSync(out, "utf8"));
  const score = (c) => Math.round(lhr.categories[c].score * 100);
  const requests = lhr.audits["network-requests"].details.items;
  let sent = 0, gzipped = 0;
  for (const r of requests) {
    sent += r.transferSize || 0;
    const file = path.join(site, decodeURIComponent(new URL(r.url).pathname).replace(/\/$/, "/index.html"));
    if (fs.existsSync(file) && fs.statSync(file).isFile()) gzipped += zlib.gzipSync(fs.readFileSync(file), { level: 9 }).length + 300;
  }
  const ms = (a) => Math.round(lhr.audits[a].numericValue);
  console.log(`performance ${score("performance")}  accessibility ${score("accessibility")}  best practices ${score("best-practices")}`);
  console.log(`first contentful paint ${ms("first-contentful-paint")} ms  largest contentful paint ${ms("largest-contentful-paint")} ms  ` +
              `total blocking time ${ms("total-blocking-time")} ms`);
  console.log(`first visit: ${requests.length} requests, ${(sent / 1024).toFixed(0)} KB sent by serve.js (gzip where it helps), ` +
              `${(gzipped / 1024).toFixed(0)} KB gzipped (-9, +300 B of headers each)`);
  const lcp = lhr.audits["largest-contentful-paint"];
  if (lcp.errorMessage) console.log("  largest contentful paint: " + lcp.errorMessage);
  for (const c of ["accessibility", "best-practices", "performance"])
    for (const ref of lhr.categories[c].auditRefs) {
      const a = lhr.audits[ref.id];
      if (ref.weight > 0 && a.score !== null && a.score < 1) console.log(`  ${c}: ${a.id} ${a.score} ${a.displayValue || ""}`);
    }
})().catch((e) => { console.error(e); process.exit(1); });
