// The stores the app could keep its preferences and games in, under the
// kill test: for each candidate (bench/web/candidates/candidate.js), a
// profile of its own, KILLS rounds of Debian's chromium opened on the
// candidate's page, writing (a preference set and a games event appended,
// in turns, each one after the last was acknowledged) and SIGKILLed with
// every process it started at a random moment 0.1-1.5 s in (one round in five: 0-1.5 s into start-up).
// After each start: acknowledged writes lost (the preference older than the
// last acknowledged, or any acknowledged event missing), unclean starts (the
// store not read back within 20 s, or failing), and each write's latency.
//   node bench/web/store_candidates.js [KILLS] [CANDIDATE...] (after npm ci here)
"use strict";
const fs = require("fs");
const os = require("os");
const path = require("path");
const { spawn } = require("child_process");
const puppeteer = require("../../web/tests/node_modules/puppeteer-core");
const { killTree } = require("./kill_tree");

const repo = path.resolve(__dirname, "../..");
const kills = Number(process.argv[2] || 200);
const candidates = process.argv.length > 3 ? process.argv.slice(3) : ["idb", "sqlite-opfs", "sqlite-sahpool", "localstorage"];
let seed = Number(process.env.SEED || 2026);
function random() {
  seed = (seed * 1103515245 + 12345) % 2147483648;
  return seed / 2147483648;
}
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// The candidates' page beside SQLite's wasm build, from the pinned package.
function site() {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), "tockwise-candidates-"));
  for (const f of fs.readdirSync(path.join(__dirname, "candidates"))) fs.copyFileSync(path.join(__dirname, "candidates", f), path.join(dir, f));
  const jswasm = path.join(__dirname, "node_modules/@sqlite.org/sqlite-wasm/sqlite-wasm/jswasm");
  for (const f of ["sqlite3.js", "sqlite3.wasm", "sqlite3-opfs-async-proxy.js"]) fs.copyFileSync(path.join(jswasm, f), path.join(dir, f));
  return dir;
}

function serve(root) {
  return new Promise((resolve, reject) => {
    const child = spawn(process.execPath, [path.join(repo, "web/tools/serve.js"), root, "0"], { stdio: ["ignore", "pipe", "inherit"] });
    child.stdout.on("data", (d) => {
      const m = /http:\/\/127\.0\.0\.1:\d+\//.exec(String(d));
      if (m) resolve({ child, url: m[0] });
    });
    child.on("exit", (code) => reject(new Error("server ended " + code)));
  });
}

async function measure(url, candidate) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "tockwise-candidate-"));
  let lost = 0, unclean = 0, acked = 0, starts = 0, why = new Map();
  const ackedRanges = [];  // [from, to]: writes acknowledged in one round
  const latencies = [];
  try {
    for (let round = 0; round < kills; ++round) {
      const browser = await puppeteer.launch({ executablePath: "/usr/bin/chromium", headless: true, userDataDir: profile,
                                               args: ["--no-sandbox"] });
      const page = await browser.newPage();
      const during = round > 0 && random() < 0.2;
      const loaded = page.goto(url + "index.html?store=" + candidate, { waitUntil: "load" });
      if (during) {
        const killAt = Date.now() + random() * 1500;
        loaded.catch(() => {});
        while (Date.now() < killAt) await sleep(5);
      } else {
        ++starts;
        let back = null, failed = null;
        try {
          await loaded;
          await page.waitForFunction(() => window.bench, { timeout: 20000 });
          back = await Promise.race([page.evaluate(() => window.bench.open()), sleep(20000).then(() => null)]);
          if (!back) failed = (await page.evaluate(() => window.bench.failed)) || "not read back in 20 s";
        } catch (e) {
          failed = e.message;
        }
        if (failed) {
          ++unclean;
          why.set(failed, (why.get(failed) || 0) + 1);
        } else {
          const events = new Set(back.events.map(Number));
          const pref = Number(back.pref) || 0;
          let missing = 0;
          for (const [from, to] of ackedRanges)
            for (let n = from % 2 ? from : from + 1; n <= to; n += 2) if (!events.has(n)) ++missing;
          const lastPref = acked % 2 ? acked - 1 : acked;
          if (pref < lastPref || missing) {
            ++lost;
            console.log(`${candidate} round ${round + 1}: lost (preference ${pref} of ${lastPref}, ${missing} events)`);
          }
          // Numbers go on from the highest anything ever reached, acknowledged or not.
          const from = Math.max(acked, pref, ...back.events.map(Number), 0);
          const killAt = Date.now() + 100 + random() * 1400;
          await page.evaluate((f) => window.bench.start(f), from);
          let got = 0;
          let mine = from;
          while (Date.now() < killAt) {
            const now = await page.evaluate((k) => [window.bench.acked, window.bench.latencies.slice(k), window.bench.failed], got)
              .catch(() => null);
            if (!now) break;
            mine = now[0];
            got += now[1].length;
            latencies.push(...now[1]);
            if (now[2]) { why.set("write: " + now[2], (why.get("write: " + now[2]) || 0) + 1); break; }
            await sleep(5);
          }
          if (mine > from) ackedRanges.push([from + 1, mine]);
          acked = Math.max(acked, mine);
        }
      }
      const exited = new Promise((r) => browser.process().once("exit", r));
      killTree(browser.process().pid);
      await exited;
      if ((round + 1) % 20 === 0) console.log(`${candidate}: ${round + 1} kills, ${lost} lost, ${unclean} unclean, #${acked} acknowledged`);
    }
  } finally {
    await sleep(500);
    fs.rmSync(profile, { recursive: true, force: true, maxRetries: 10, retryDelay: 200 });
  }
  latencies.sort((a, b) => a - b);
  const q = (p) => (latencies.length ? latencies[Math.min(latencies.length - 1, Math.floor(p * latencies.length))].toFixed(2) : "-");
  const writes = ackedRanges.reduce((sum, [a, b]) => sum + b - a + 1, 0);
  return { candidate, kills, starts, writes, lost, unclean, median: q(0.5), p99: q(0.99),
           worst: latencies.length ? latencies[latencies.length - 1].toFixed(2) : "-", why: [...why.entries()] };
}

(async () => {
  const root = site();
  const { child, url } = await serve(root);
  const results = [];
  try {
    for (const c of candidates) {
      const began = Date.now();
      const r = await measure(url, c);
      r.seconds = Math.round((Date.now() - began) / 1000);
      results.push(r);
      console.log(JSON.stringify(r));
    }
  } finally {
    child.kill();
    fs.rmSync(root, { recursive: true, force: true });
  }
  console.log("candidate | kills | writes acknowledged | rounds that lost a write | unclean starts | latency median / p99 / worst ms | time");
  for (const r of results)
    console.log(`${r.candidate} | ${r.kills} | ${r.writes} | ${r.lost} | ${r.unclean}${r.why.length ? " (" + r.why.map(([w, n]) => n + "x " + w).join("; ") + ")" : ""} | ` +
                `${r.median} / ${r.p99} / ${r.worst} | ${r.seconds} s`);
})().catch((e) => { console.error(e); process.exit(1); });
