// The renderer's CPU with a clock running, against a floor: a bare page
// that changes one line of text each second. Both run at once, each in a
// headless chromium of its own, and each one's renderer process (every
// thread: CDP SystemInfo.getProcessInfo's cpuTime) is read over the same
// window, so the ratio comes from one run on a shared machine.
//   node bench/web/clock_cpu.js [SITE_DIR] [SECONDS]
"use strict";
const path = require("path");
const puppeteer = require("../../web/tests/node_modules/puppeteer-core");
const { toTournamentGame } = require("./app_steps");

const repo = path.resolve(__dirname, "../..");
const site = path.resolve(process.argv[2] || path.join(repo, "build/web/site"));
const seconds = Number(process.argv[3] || 30);

const bare = `<!doctype html><meta name="viewport" content="width=device-width"><title>floor</title>
<p id="line">0</p><script>let n = 0; setInterval(() => { document.getElementById("line").textContent = String(++n); }, 1000);</script>`;

async function rendererCpu(browser) {
  const cdp = await browser.target().createCDPSession();
  const { processInfo } = await cdp.send("SystemInfo.getProcessInfo");
  await cdp.detach();
  return processInfo.filter((p) => p.type === "renderer").reduce((sum, p) => sum + p.cpuTime, 0);
}

(async () => {
  const app = await toTournamentGame(site);
  await app.touch({ handler: "tournamentmanager.OnPlayer2Click" });  // White's clock runs
  await new Promise((r) => setTimeout(r, 1500));
  try {

  const floor = await puppeteer.launch({ executablePath: "/usr/bin/chromium", headless: true,
                                         args: ["--no-sandbox"] });
  const page = await floor.newPage();
  await page.setViewport({ width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true });
  await page.setContent(bare);
  await new Promise((r) => setTimeout(r, 1500));

  const [a0, f0, frames0] = [await rendererCpu(app.browser), await rendererCpu(floor), await app.frames()];
  await new Promise((r) => setTimeout(r, seconds * 1000));
  const [a1, f1, frames1] = [await rendererCpu(app.browser), await rendererCpu(floor), await app.frames()];
  const app_ = a1 - a0, floor_ = f1 - f0;
  console.log(`over ${seconds} s: the app's renderer ${(app_ * 1000).toFixed(0)} ms of CPU (${(100 * app_ / seconds).toFixed(2)} %), ` +
              `${frames1 - frames0} frames; the bare page's ${(floor_ * 1000).toFixed(0)} ms (${(100 * floor_ / seconds).toFixed(2)} %); ` +
              `ratio ${(app_ / floor_).toFixed(2)}x`);
  if (frames1 - frames0 < seconds / 2) console.log("  (the clock was not running: too few frames)");
  await floor.close();
  } finally {
    await app.close();
  }
})().catch((e) => { console.error(e); process.exit(1); });
