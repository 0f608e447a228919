// What the browser tests share: the site served on a free port, Debian's
// chromium headless (puppeteer-core never downloads one), a fresh profile,
// and the app's canvas read back through the page's describe() hook, so a
// test taps a button by the handler it runs, as the scenario files do.
"use strict";
const { spawn } = require("node:child_process");
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const puppeteer = require("puppeteer-core");

const chromium = process.env.CHROMIUM || "/usr/bin/chromium";

function serve(site) {
  return new Promise((resolve, reject) => {
    const server = spawn(process.execPath, [path.join(__dirname, "../tools/serve.js"), site, "0"], { stdio: ["ignore", "pipe", "inherit"] });
    server.stdout.on("data", (chunk) => {
      const m = /http:\/\/127\.0\.0\.1:(\d+)\//.exec(String(chunk));
      if (m) resolve({ server, url: m[0] });
    });
    server.on("exit", (code) => reject(new Error("the server ended: " + code)));
  });
}

// options.mayFail: a page that says it cannot run is handed back (app.failed)
// instead of ending the test; options.beforeLoad(page) runs before the page
// loads; options.bare: a page that is not the app (the benches' floor).
async function openApp(site, viewport, options = {}) {
  const { server, url } = await serve(site);
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "tockwise-chromium-"));
  const browser = await puppeteer.launch({
    executablePath: chromium,
    headless: true,
    userDataDir: profile,
    args: ["--no-sandbox", "--autoplay-policy=no-user-gesture-required"],
  });
  const page = await browser.newPage();
  const problems = [];
  page.on("pageerror", (e) => problems.push(e.message));
  await page.emulate({ viewport, userAgent: "Mozilla/5.0 (Linux; Android 14; Pixel) Mobile Safari/537.36" });
  if (options.beforeLoad) await options.beforeLoad(page);
  await page.goto(url, { waitUntil: "load" });
  if (!options.bare) await page.waitForFunction(() => window.tockwise || window.tockwiseFailed, { timeout: 15000 });
  const failed = await page.evaluate(() => window.tockwiseFailed);
  if (failed && !options.mayFail) throw new Error("the page says: " + failed);
  const cdp = await page.createCDPSession();
  const dpr = failed || options.bare ? 1 : await page.evaluate(() => window.tockwise.dpr());
  let items = [];

  const app = {
    page, browser, cdp, url, problems, failed,
    stopServer() { server.kill(); },
    async refresh() { items = await page.evaluate(() => window.tockwise.describe()); return items; },
    // The drawn item by object name or by a handler its taps run (from the last refresh).
    find(which) {
      // A handler as the scenario files name it: its component and handler,
      // whatever object the component sits on.
      const runs = (h) => h === which.handler || h.endsWith("." + which.handler);
      return items.find((i) => (which.name ? i.name === which.name : i.handlers.some(runs)));
    },
    async waitFor(check, what, timeout = 10000) {
      const end = Date.now() + timeout;
      for (;;) {
        await app.refresh();
        if (await check()) return;
        if (Date.now() > end) {
          await app.shot(path.join(os.tmpdir(), "tockwise-failed.png"));
          throw new Error(`no ${what} after ${timeout} ms; on screen ${await app.screen()}: ` +
                          JSON.stringify(items.map((i) => [i.name, i.text, i.handlers.join("|")])));
        }
        await new Promise((r) => setTimeout(r, 50));
      }
    },
    centre(which) {
      const i = app.find(which);
      if (!i) throw new Error("not on screen: " + JSON.stringify(which));
      return { x: (i.x + i.w / 2) / dpr, y: (i.y + i.h / 2) / dpr };
    },
    // A finger down and up at the item's centre; `at` (seconds since the
    // epoch) is the touch's timestamp, which the page's event carries.
    async touch(which, at = Date.now() / 1000, id = 1) {
      const p = app.centre(which);
      await cdp.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: [{ ...p, id }], timestamp: at });
      await cdp.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [], timestamp: at + 0.04 });
    },
    // Fingers down one after another, each with its own timestamp, then all up.
    async touches(list) {
      // Sent without waiting for each other, so they reach the page in one frame.
      const down = [];
      const sent = [];
      for (const [n, t] of list.entries()) {
        down.push({ ...app.centre(t), id: n + 1 });
        sent.push(cdp.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: down.slice(), timestamp: t.at }));
      }
      await Promise.all(sent);
      const latest = Math.max(...list.map((t) => t.at));
      await cdp.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [], timestamp: latest + 0.04 });
    },
    async tap(which) {
      await app.touch(which);
      await new Promise((r) => setTimeout(r, 400));  // the buttons' press animations
      await app.refresh();
    },
    // The first run's name prompt answered with `name` and Next tapped.
    async passNamePrompt(name) {
      await app.waitFor(() => app.find({ name: "EditText" }), "the name prompt", 15000);
      await app.tap({ name: "EditText" });
      await page.keyboard.type(name);
      await app.waitFor(() => app.find({ handler: "PreloadScript.onNextBtnNameClick" }), "the Next button");
      await app.tap({ handler: "PreloadScript.onNextBtnNameClick" });
    },
    async sleepUntil(epochSeconds) {
      const ms = epochSeconds * 1000 - Date.now();
      if (ms > 0) await new Promise((r) => setTimeout(r, ms));
    },
    // Every button of the scene a tap could reach (by the app's own list)
    // against Chrome's accessibility tree: the labels with no named button
    // there, the tree's texts and its buttons' names (a player's button
    // carries its clock in its name).
    async accessibility() {
      const wanted = await page.evaluate(() => window.tockwise.accessible());
      const { nodes } = await cdp.send("Accessibility.getFullAXTree");
      const named = new Set(nodes.filter((n) => n.role && n.role.value === "button" && !n.ignored)
        .map((n) => n.name && n.name.value));
      const texts = nodes.filter((n) => n.role && n.role.value === "StaticText").map((n) => n.name && n.name.value);
      const buttons = wanted.filter((i) => i.role !== "text");
      return { buttons, missing: buttons.filter((i) => !named.has(i.label)).map((i) => i.label), texts, names: [...named] };
    },
    screen: () => page.evaluate(() => window.tockwise.screen()),
    frames: () => page.evaluate(() => window.tockwise.frames()),
    games: () => page.evaluate(() => window.tockwise.games.events),
    // A preference as the page's store holds it, read back from IndexedDB.
    pref: (key) => page.evaluate((k) => new Promise((resolve) => {
      const r = indexedDB.open("tockwise");
      r.onsuccess = () => {
        const get = r.result.transaction("prefs").objectStore("prefs").get(k);
        get.onsuccess = () => { resolve(get.result); r.result.close(); };
      };
    }), key),
    setPref: (key, value) => page.evaluate((k, v) => new Promise((resolve) => {
      const r = indexedDB.open("tockwise");
      r.onsuccess = () => {
        const tx = r.result.transaction("prefs", "readwrite", { durability: "strict" });
        tx.objectStore("prefs").put(v, k);
        tx.oncomplete = () => { r.result.close(); resolve(); };
      };
    }), key, value),
    async reload() {
      await page.reload({ waitUntil: "load" });
      await page.waitForFunction(() => window.tockwise || window.tockwiseFailed, { timeout: 15000 });
    },
    shot: (file) => page.screenshot({ path: file }),
    async close() {
      await browser.close();
      server.kill();
      fs.rmSync(profile, { recursive: true, force: true });
      if (problems.length) throw new Error("errors on the page: " + problems.join("; "));
    },
  };
  return app;
}

module.exports = { openApp };
