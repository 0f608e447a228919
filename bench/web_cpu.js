// The browser's CPU with a Tockwise clock running, against a bare page that
// changes one line of text each second (the floor), in one run: each page
// in a fresh headless chromium on a phone's viewport, the CPU time of its
// renderer processes (every thread) read through CDP's SystemInfo over the
// same window, the two measured in turns.
//   node bench/web_cpu.js SITE_DIR [SECONDS] [ROUNDS]
"use strict";
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const { openApp } = require("../web/tests/harness");

const site = path.resolve(process.argv[2] || "build/web/site");
const seconds = Number(process.argv[3] || 20);
const rounds = Number(process.argv[4] || 3);
const phone = { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true };

async function rendererCpu(app) {
  const browserCdp = await app.browser.target().createCDPSession();
  const { processInfo } = await browserCdp.send("SystemInfo.getProcessInfo");
  await browserCdp.detach();
  return processInfo.filter((p) => p.type === "renderer").reduce((sum, p) => sum + p.cpuTime, 0);
}

async function measure(app) {
  await new Promise((r) => setTimeout(r, 2000));  // settle
  const before = await rendererCpu(app);
  await new Promise((r) => setTimeout(r, seconds * 1000));
  return (await rendererCpu(app)) - before;
}

async function clockRunning() {
  const app = await openApp(site, phone);
  await app.waitFor(() => app.find({ name: "EditText" }), "the name prompt", 15000);
  await app.tap({ name: "EditText" });
  await app.page.keyboard.type("bench");
  await app.waitFor(() => app.find({ handler: "PreloadScript.onNextBtnNameClick" }), "Next");
  await app.tap({ handler: "PreloadScript.onNextBtnNameClick" });
  await app.waitFor(() => app.find({ handler: "manager_mainMenu.tournamentClick" }), "the menu");
  await app.tap({ handler: "manager_mainMenu.tournamentClick" });
  await app.waitFor(() => app.find({ handler: "tournamentSetting.preset9" }), "the presets");
  await app.tap({ handler: "tournamentSetting.preset9" });  // 30+0
  await app.tap({ handler: "manager_mainMenu.OnReadyClick" });
  await app.waitFor(() => app.find({ handler: "tournamentmanager.OnPlayer2Click" }), "the game");
  await app.touch({ handler: "tournamentmanager.OnPlayer2Click" });
  await app.waitFor(async () => (await app.games()).some((e) => e.event === "start"), "the clock running");
  return app;
}

async function bare() {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), "tockwise-bare-"));
  fs.writeFileSync(path.join(dir, "index.html"), `<!doctype html><meta name="viewport" content="width=device-width">
<p id="t">0</p><script>let n = 0; setInterval(() => { document.getElementById("t").textContent = String(++n); }, 1000);</script>`);
  const app = await openApp(dir, phone, { mayFail: true, bare: true });
  return app;
}

(async () => {
  const results = { clock: [], bare: [] };
  for (let round = 0; round < rounds; ++round) {
    for (const [name, open] of [["clock", clockRunning], ["bare", bare]]) {
      const app = await open();
      results[name].push(await measure(app));
      app.problems.length = 0;
      await app.close();
    }
  }
  const median = (xs) => xs.slice().sort((a, b) => a - b)[Math.floor(xs.length / 2)];
  const c = median(results.clock), b = median(results.bare);
  console.log(`renderer CPU over ${seconds} s (median of ${rounds}): clock running ${(c * 1000).toFixed(1)} ms, ` +
              `bare page ${(b * 1000).toFixed(1)} ms, ratio ${(c / b).toFixed(2)}`);
  console.log("all rounds (s):", JSON.stringify(results));
})().catch((e) => {
  console.error(e);
  process.exit(1);
});
