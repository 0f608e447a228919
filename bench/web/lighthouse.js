// Lighthouse 12.2.3 (pinned here) on Debian's chromium, mobile settings and
// its simulated mobile throttling, against the built site served by
// web/tools/serve.js: the three scores, the paint metrics, the first frame
// and what a first visit transfers.
//   node bench/web/lighthouse.js [SITE_DIR] [RUNS]
//
// First frame: the canvas's first drawing. The page shows its HTML splash
// before it, so the site's own first contentful paint is the splash; the
// canvas's is measured by a second run on a copy of the site without the
// splash, whose first contentful paint is then the canvas's (the same files,
// requests and scripts otherwise). Both are Lighthouse's simulated figures.
// Transfer: every byte the server sent in the run (the page's requests and
// the service worker's copy of the site), and Lighthouse's own count of the
// page's requests.
"use strict";
const { spawn } = require("child_process");
const fs = require("fs");
const os = require("os");
const path = require("path");

const repo = path.resolve(__dirname, "../..");
const site = path.resolve(process.argv[2] || path.join(repo, "build/web/site"));
const runs = Number(process.argv[3] || 1);
// simulate (Lighthouse's default: a fast load, then its model of a slow phone) or
// devtools (the throttling applied to the load itself: 562.5 ms a request,
// 1.47 Mbit/s, the CPU 4x slower), from THROTTLING.
const throttling = process.env.THROTTLING || "simulate";

function serve(root) {
  return new Promise((resolve, reject) => {
    // SERVE_JS: another server script (an older one, to measure a site as it was served).
    const child = spawn(process.execPath, [process.env.SERVE_JS || path.join(repo, "web/tools/serve.js"), root, "0"],
                        { stdio: ["ignore", "pipe", "inherit"], env: { ...process.env, TOCKWISE_SERVE_LOG: "1" } });
    const server = { child, url: null, sent: 0, responses: 0 };
    let out = "";
    child.stdout.on("data", (d) => {
      out += d;
      let nl;
      while ((nl = out.indexOf("\n")) >= 0) {
        const line = out.slice(0, nl);
        out = out.slice(nl + 1);
        const m = /^sent \S+ (\d+)/.exec(line);
        if (m) {
          server.sent += Number(m[1]);
          server.responses++;
        }
        const u = /http:\/\/127\.0\.0\.1:\d+\//.exec(line);
        if (u && !server.url) {
          server.url = u[0];
          resolve(server);
        }
      }
    });
    child.on("exit", (code) => { if (!server.url) reject(new Error("server ended " + code)); });
  });
}

function run(command, args, env) {
  return new Promise((resolve, reject) => {
    const child = spawn(command, args, { env, stdio: "inherit" });
    child.on("exit", (code) => (code === 0 ? resolve() : reject(new Error(command + " exited " + code))));
  });
}

async function lighthouse(root) {
  const server = await serve(root);
  const out = path.join(os.tmpdir(), "tockwise-lighthouse-" + process.pid + ".json");
  try {
    await run(path.join(__dirname, "node_modules/.bin/lighthouse"), [server.url, "--quiet", "--output=json", "--output-path=" + out,
      "--only-categories=performance,accessibility,best-practices", "--form-factor=mobile", "--throttling-method=" + throttling,
      "--chrome-flags=--headless=new --no-sandbox"], { ...process.env, CHROME_PATH: "/usr/bin/chromium" });
  } finally {
    const ended = new Promise((resolve) => server.child.on("exit", resolve));
    server.child.kill();
    await ended;
  }
  const lhr = JSON.parse(fs.readFileSync(out, "utf8"));
  if (process.env.TOCKWISE_LH_KEEP) fs.copyFileSync(out, path.join(process.env.TOCKWISE_LH_KEEP, path.basename(root) + "-" + Date.now() + ".json"));
  fs.rmSync(out, { force: true });
  return { lhr, sent: server.sent, responses: server.responses };
}

// The site without its HTML splash: the first contentful paint is the canvas's.
function withoutSplash() {
  const copy = fs.mkdtempSync(path.join(os.tmpdir(), "tockwise-nosplash-"));
  fs.cpSync(site, copy, { recursive: true });
  const index = path.join(copy, "index.html");
  const html = fs.readFileSync(index, "utf8");
  const cut = html.replace(/<div id="splash">.*?<\/div>\n/s, "");
  if (cut === html) {  // a site from before the splash: its own first paint is the canvas's
    fs.rmSync(copy, { recursive: true, force: true });
    return null;
  }
  fs.writeFileSync(index, cut);  // newer than its .br and .gz: serve.js compresses it afresh
  return copy;
}

(async () => {
  const bare = withoutSplash();
  try {
    for (let run = 1; run <= runs; run++) {
      const { lhr, sent, responses } = await lighthouse(site);
      const score = (c) => Math.round(lhr.categories[c].score * 100);
      const ms = (a) => Math.round(lhr.audits[a].numericValue);
      const requests = lhr.audits["network-requests"].details.items;
      const pageSent = requests.reduce((sum, r) => sum + (r.transferSize || 0), 0);
      const firstFrame = (bare ? (await lighthouse(bare)).lhr : lhr).audits["first-contentful-paint"].numericValue;
      const marks = (lhr.audits["user-timings"].details || { items: [] }).items;
      const mark = marks.find((m) => m.name === "tockwise-first-frame");
      console.log(`run ${run}: performance ${score("performance")}  accessibility ${score("accessibility")}  ` +
                  `best practices ${score("best-practices")}`);
      console.log(`  FCP ${ms("first-contentful-paint")} ms  LCP ${ms("largest-contentful-paint")} ms  ` +
                  `TBT ${ms("total-blocking-time")} ms  CLS ${lhr.audits["cumulative-layout-shift"].numericValue.toFixed(3)}  ` +
                  `SI ${ms("speed-index")} ms`);
      console.log(`  first frame ${Math.round(firstFrame)} ms ${throttling === "simulate" ? "simulated" : "throttled"} ` +
                  `(the canvas's first paint${bare ? ", the site without its splash" : ""})` +
                  (mark ? `; the page's mark ${Math.round(mark.startTime)} ms as loaded${throttling === "simulate" ? ", unthrottled" : ""}` : ""));
      console.log(`  first visit: ${requests.length} page requests, ${(pageSent / 1024).toFixed(0)} KB (Lighthouse); ` +
                  `the server sent ${(sent / 1024).toFixed(0)} KB of bodies in ${responses} responses (with the worker's copy)`);
      const lcp = lhr.audits["largest-contentful-paint"];
      if (lcp.errorMessage) console.log("  largest contentful paint: " + lcp.errorMessage);
      const element = lhr.audits["largest-contentful-paint-element"];
      if (element && element.details && element.details.items && element.details.items[0]) {
        const item = element.details.items[0].items ? element.details.items[0].items[0] : element.details.items[0];
        if (item && item.node) console.log("  LCP element: " + item.node.snippet);
      }
      for (const c of ["accessibility", "best-practices", "performance"])
        for (const ref of lhr.categories[c].auditRefs) {
          const a = lhr.audits[ref.id];
          if (ref.weight > 0 && a.score !== null && a.score < 1) console.log(`  ${c}: ${a.id} ${a.score} ${a.displayValue || ""}`);
        }
    }
  } finally {
    if (bare) fs.rmSync(bare, { recursive: true, force: true });
  }
})().catch((e) => { console.error(e); process.exit(1); });
