// The renderer's CPU with a clock running, against a floor: a bare page
// that changes one line of text each second. In each pair both run at
// once, each in a headless chromium of its own on a phone's viewport, and
// the renderer process of each page (every thread: CDP SystemInfo's
// cpuTime) is read over the same window, so the ratio comes from one run
// on a shared machine. The browser's other renderers (its own WebUI, the
// first blank tab) are summed apart: the WebUI one wakes once, some 30 s
// after the launch, for 100-200 ms on its thread pool, and counting it
// made the figure depend on when each browser had been started. V8's
// memory reducer runs one full collection in each renderer some 30 s
// after a page loads (the trace names it V8.GCFinalizeMCReduceMemory);
// the window opens only once every page has been ready for 40 s, so it
// holds the clock's steady cost and not that one-off. With --against, a second build of the site runs in the
// same windows (before and after a change, side by side); the two take
// turns at being opened first.
// Each thread's time comes from /proc (schedstat, ns), summed by name over
// the page's renderer, so what is left can be taken apart.
// --music-off switches the menu's music off first (it plays by default,
// and Web Audio's output thread runs in the renderer).
//   node bench/web/clock_cpu.js [SITE_DIR] [SECONDS] [PAIRS] [--against OTHER_SITE_DIR] [--music-off]
"use strict";
const fs = require("fs");
const path = require("path");
const puppeteer = require("../../web/tests/node_modules/puppeteer-core");
const { phone, toTournamentGame } = require("./app_steps");

const repo = path.resolve(__dirname, "../..");
const args = process.argv.slice(2);
let against = null;
const at = args.indexOf("--against");
if (at >= 0) against = path.resolve(args.splice(at, 2)[1]);
const quiet = args.indexOf("--music-off");
const musicOff = quiet >= 0;
if (musicOff) args.splice(quiet, 1);
const site = path.resolve(args[0] || path.join(repo, "build/web/site"));
const seconds = Number(args[1] || 30);
const pairs = Number(args[2] || 3);
const settleMs = 40000;  // past the memory reducer's one-off collection

const bare = `<!doctype html><meta name="viewport" content="width=device-width"><title>floor</title>
<p id="line">0</p><script>let n = 0; setInterval(() => { document.getElementById("line").textContent = String(++n); }, 1000);</script>`;

async function renderers(browser) {
  const cdp = await browser.target().createCDPSession();
  const { processInfo } = await cdp.send("SystemInfo.getProcessInfo");
  await cdp.detach();
  return processInfo.filter((p) => p.type === "renderer");
}

// The GPU process's time: the display compositor runs there, and a canvas
// drawn through an OffscreenCanvas sends its frames to it directly, so a
// page could look cheaper only by moving work out of its renderer.
async function gpuProcess(browser) {
  const cdp = await browser.target().createCDPSession();
  const { processInfo } = await cdp.send("SystemInfo.getProcessInfo");
  await cdp.detach();
  return processInfo.filter((p) => p.type === "GPU").reduce((sum, p) => sum + p.cpuTime, 0);
}

// The process that renders the page's main frame, as a trace names it.
async function pageRenderer(page) {
  await page.tracing.start({ categories: ["disabled-by-default-devtools.timeline"] });
  const trace = JSON.parse(Buffer.from(await page.tracing.stop()).toString("utf8"));
  const frameId = page.mainFrame()._id;
  for (const e of trace.traceEvents || trace)
    if (e.name === "TracingStartedInBrowser")
      for (const f of e.args.data.frames || []) if (f.frame === frameId) return f.processId;
  throw new Error("no renderer process found for the page");
}

// CPU seconds of every renderer thread, by thread name (and the total).
function threads(pids) {
  const byName = {};
  for (const pid of pids) {
    let tids = [];
    try { tids = fs.readdirSync(`/proc/${pid}/task`); } catch (e) { continue; }
    for (const tid of tids) {
      try {
        const name = fs.readFileSync(`/proc/${pid}/task/${tid}/comm`, "utf8").trim();
        const ns = Number(fs.readFileSync(`/proc/${pid}/task/${tid}/schedstat`, "utf8").split(" ")[0]);
        byName[name] = (byName[name] || 0) + ns / 1e9;
      } catch (e) { /* the thread ended */ }
    }
  }
  return byName;
}

async function reading(p) {
  const procs = await renderers(p.browser);
  const own = procs.filter((r) => r.id === p.pid);
  if (own.length !== 1) throw new Error(`the page's renderer ${p.pid} is gone`);
  return { cpu: own[0].cpuTime, all: procs.reduce((sum, r) => sum + r.cpuTime, 0), gpu: await gpuProcess(p.browser),
           threads: threads([p.pid]) };
}

function spent(a, b) {
  const t = {};
  for (const [name, s] of Object.entries(b.threads)) t[name] = s - (a.threads[name] || 0);
  return { cpu: b.cpu - a.cpu, all: b.all - a.all, gpu: b.gpu - a.gpu, threads: t };
}

async function openFloor() {
  const browser = await puppeteer.launch({ executablePath: "/usr/bin/chromium", headless: true, args: ["--no-sandbox"] });
  const page = await browser.newPage();
  await page.setViewport(phone);
  await page.setContent(bare);
  return { browser, pid: await pageRenderer(page), ready: Date.now(), frames: async () => 0, close: () => browser.close() };
}

async function openClock(dir) {
  const app = await toTournamentGame(dir, "s:3600", { musicOff });
  await app.touch({ handler: "tournamentmanager.OnPlayer2Click" });  // White's clock runs
  app.pid = await pageRenderer(app.page);
  app.ready = Date.now();
  return app;
}

const ms = (s) => (s * 1000).toFixed(0);

function threadTable(named) {
  // The threads that took at least 5 ms in any of the pages, largest first.
  const names = new Set();
  for (const [, r] of named) for (const [n, s] of Object.entries(r.threads)) if (s >= 0.005) names.add(n);
  const order = [...names].sort((a, b) => (named[0][1].threads[b] || 0) - (named[0][1].threads[a] || 0));
  return order.map((n) => "    " + n.padEnd(18) + named.map(([label, r]) => `${label} ${ms(r.threads[n] || 0).padStart(4)}`).join("  "))
    .join("\n");
}

(async () => {
  const ratios = { after: [], before: [] };
  for (let pair = 1; pair <= pairs; ++pair) {
    // The app opened second pays 100-180 ms more on its thread-pool workers,
    // whichever build it is, so the two builds take turns at opening first.
    const againstFirst = against && pair % 2 === 0;
    const pages = [];
    if (againstFirst) pages.push(["against", await openClock(against)]);
    pages.push(["clock", await openClock(site)]);
    if (against && !againstFirst) pages.push(["against", await openClock(against)]);
    pages.sort((a, b) => (a[0] === "clock" ? -1 : 1) - (b[0] === "clock" ? -1 : 1));
    pages.push(["floor", await openFloor()]);
    try {
      const settled = Math.max(...pages.map(([, p]) => p.ready)) + settleMs;
      await new Promise((r) => setTimeout(r, Math.max(0, settled - Date.now())));
      const start = await Promise.all(pages.map(async ([, p]) => [await reading(p), await p.frames()]));
      await new Promise((r) => setTimeout(r, seconds * 1000));
      const end = await Promise.all(pages.map(async ([, p]) => [await reading(p), await p.frames()]));
      const used = pages.map(([label], i) => [label, spent(start[i][0], end[i][0]), end[i][1] - start[i][1]]);
      const floor = used[used.length - 1][1].cpu;
      const line = used.map(([label, r, frames]) =>
        `${label} ${ms(r.cpu)} ms (every renderer ${ms(r.all)}, GPU process ${ms(r.gpu)})` + (label === "floor" ? "" : ` (${frames} frames, ${(r.cpu / floor).toFixed(2)}x)`));
      console.log(`pair ${pair}, ${seconds} s${againstFirst ? " (against opened first)" : ""}: ` + line.join(", "));
      ratios.after.push(used[0][1].cpu / floor);
      if (against) ratios.before.push(used[1][1].cpu / floor);
      for (const [label, , frames] of used)
        if (label !== "floor" && frames < seconds / 2) console.log(`  (${label}: too few frames, the clock was not running)`);
      console.log(threadTable(used.map(([label, r]) => [label, r])));
    } finally {
      for (const [, p] of pages) await p.close();
    }
  }
  const median = (xs) => xs.slice().sort((a, b) => a - b)[Math.floor(xs.length / 2)];
  console.log(`median ratio to the floor over ${pairs} pairs: ${median(ratios.after).toFixed(2)}x` +
              (against ? `; the other build ${median(ratios.before).toFixed(2)}x` : ""));
})().catch((e) => { console.error(e); process.exit(1); });
