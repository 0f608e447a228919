// The kill test in the browser: the page's preference store written as
// fast as it takes writes (each one IndexedDB with strict durability, as
// the app writes), the browser process SIGKILLed at a random moment, then
// opened again on the same profile. Counts acknowledged writes lost (the
// value read back after the restart older than the last one the store had
// acknowledged before the kill) and unclean starts (the app not running,
// or saying it failed, within 20 s).   node bench/web/kill_test.js [SITE_DIR] [KILLS]
"use strict";
const fs = require("fs");
const os = require("os");
const path = require("path");
const { spawn } = require("child_process");
const puppeteer = require("../../web/tests/node_modules/puppeteer-core");

const repo = path.resolve(__dirname, "../..");
const site = path.resolve(process.argv[2] || path.join(repo, "build/web/site"));
const kills = Number(process.argv[3] || 200);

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

const readBack = (page) => page.evaluate(() => new Promise((resolve) => {
  const r = indexedDB.open("tockwise");
  r.onsuccess = () => {
    const get = r.result.transaction("prefs").objectStore("prefs").get("benchKill");
    get.onsuccess = () => { resolve(get.result || null); r.result.close(); };
    get.onerror = () => resolve(null);
  };
  r.onerror = () => resolve(null);
}));

(async () => {
  const { child, url } = await serve();
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "tockwise-kill-"));
  let lost = 0, unclean = 0, acknowledged = 0, value = 0;
  try {
    for (let round = 0; round < kills; ++round) {
      const browser = await puppeteer.launch({ executablePath: "/usr/bin/chromium", headless: true, userDataDir: profile,
                                               args: ["--no-sandbox"] });
      const page = await browser.newPage();
      await page.setViewport({ width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true });
      let clean = true;
      try {
        await page.goto(url, { waitUntil: "load" });
        await page.waitForFunction(() => window.tockwiseFailed || (window.tockwise && window.tockwise.frames() > 0),
                                   { timeout: 20000 });
        if (await page.evaluate(() => window.tockwiseFailed || null)) clean = false;
      } catch (e) {
        clean = false;
      }
      if (!clean) ++unclean;
      if (clean) {
        const back = await readBack(page);
        const had = back ? Number(String(back).slice(2)) : 0;
        if (had < acknowledged) ++lost;
        value = Math.max(value, had);
        // Write on until the kill; note what the store has acknowledged.
        const killAt = Date.now() + 100 + Math.random() * 1400;
        await page.evaluate((from) => {
          let n = from;
          window.benchAcked = from;
          const store = window.tockwise.store;
          const one = () => {
            const mine = ++n;
            const before = store.committed;
            store.put("benchKill", "i:" + mine);
            store.queue.then(() => { if (store.committed > before) window.benchAcked = Math.max(window.benchAcked, mine); });
            setTimeout(one, 2);
          };
          one();
        }, value);
        while (Date.now() < killAt) {
          acknowledged = Math.max(acknowledged, await page.evaluate(() => window.benchAcked).catch(() => acknowledged));
          value = Math.max(value, acknowledged);
        }
      }
      browser.process().kill("SIGKILL");
      await new Promise((r) => browser.process().once("exit", r));
      if ((round + 1) % 10 === 0) console.log(`${round + 1} kills: ${lost} acknowledged writes lost, ${unclean} unclean starts, last acknowledged ${acknowledged}`);
    }
  } finally {
    child.kill();
    fs.rmSync(profile, { recursive: true, force: true });
  }
  console.log(`${kills} kills of the browser while the preference store took writes: ${lost} rounds lost an acknowledged write, ` +
              `${unclean} unclean starts (last acknowledged write #${acknowledged})`);
})().catch((e) => { console.error(e); process.exit(1); });
