// The installed app: Chrome finds nothing against installing it; with the
// server stopped a reload and a new tab start it from the service worker's
// copy; a new version waits while a page runs and takes over at the next
// start; a file that fails to load is said on the page, never a blank one.
//   node web/tests/offline.test.js SITE_DIR SHOTS_DIR   (web/tests/run.sh runs it)
"use strict";
const assert = require("node:assert/strict");
const { execFileSync } = require("child_process");
const fs = require("fs");
const path = require("path");
const { test } = require("node:test");
const h = require("./site_harness");

const shots = h.screenshots;

// A copy of the built site to change; its worker filled again as the build does.
function siteCopy(change) {
  const dir = h.tempDir("tockwise-site-");
  fs.cpSync(h.builtSite, dir, { recursive: true });
  if (change) change(dir);
  fs.copyFileSync(path.join(h.repo, "web/site/sw.js"), path.join(dir, "sw.js"));
  execFileSync(process.execPath, [path.join(h.repo, "web/tools/offline_files.js"), dir]);
  return dir;
}

async function drawnColours(page) {
  return page.evaluate(() => {
    const c = document.getElementById("screen");
    const d = c.getContext("2d").getImageData(0, 0, c.width, c.height).data;
    const seen = new Set();
    for (let i = 0; i < d.length; i += 4 * 97) seen.add((d[i] << 16) | (d[i + 1] << 8) | d[i + 2]);
    return seen.size;
  });
}

test("Chrome's installability check finds nothing against the app", async () => {
  const server = new h.Server();
  const browser = await h.launch();
  try {
    const page = await h.openPage(browser, await server.start());
    await h.appStarted(page);
    await h.offlineReady(page);
    const cdp = await page.createCDPSession();
    const { installabilityErrors } = await cdp.send("Page.getInstallabilityErrors");
    assert.deepEqual(installabilityErrors, []);
    const { url, errors } = await cdp.send("Page.getAppManifest");
    assert.equal(url, server.url + "manifest.webmanifest");
    assert.deepEqual(errors, []);
    const manifest = await page.evaluate(async () => (await fetch("manifest.webmanifest")).json());
    assert.equal(manifest.display, "standalone");
    assert.match(manifest.theme_color, /^#[0-9a-f]{6}$/i);
    for (const [sizes, purpose] of [["192x192", "any"], ["512x512", "any"], ["192x192", "maskable"], ["512x512", "maskable"]]) {
      const icon = manifest.icons.find((i) => i.sizes === sizes && i.purpose === purpose);
      assert.ok(icon, sizes + " " + purpose);
      const side = await page.evaluate(async (src) => {
        const bitmap = await createImageBitmap(await (await fetch(src)).blob());
        return [bitmap.width, bitmap.height];
      }, icon.src);
      assert.deepEqual(side.map(String).join("x"), sizes, icon.src);
    }
    assert.deepEqual(page.problems, []);
  } finally {
    await browser.close();
    await server.stop();
  }
});

test("with the server stopped a reload and a new tab start the app, on a phone and on a tablet", async () => {
  const server = new h.Server();
  const browser = await h.launch();
  try {
    const page = await h.openPage(browser, await server.start());
    await h.appStarted(page);
    await h.offlineReady(page);
    await server.stop();
    assert.equal(await page.evaluate(() => fetch("index.html", { cache: "no-store" }).then(() => "served", () => "offline"))
                   .catch(() => "offline"), "served", "the worker answers for the site");

    const fromWorker = [];
    page.on("response", (r) => { if (r.url().endsWith(".wasm")) fromWorker.push(r.fromServiceWorker()); });
    await page.reload({ waitUntil: "load" });
    await h.appStarted(page);
    assert.deepEqual(fromWorker, [true]);

    await new Promise((r) => setTimeout(r, 1500));  // the splash fades in
    assert.ok(await drawnColours(page) > 3, "the phone's screen is drawn");
    await page.screenshot({ path: path.join(shots, "phone-offline-start.png") });
    await page.close();  // one tab owns the app: the new tab is the app's only one
    const tab = await h.openPage(browser, server.url, h.tablet);
    await h.appStarted(tab);
    await h.waitForScreen(tab, "Launch");
    await new Promise((r) => setTimeout(r, 1500));
    const size = await tab.evaluate(() => [document.getElementById("screen").width, document.getElementById("screen").height]);
    assert.deepEqual(size, [2048, 1536], "the canvas at the tablet's pixel ratio, landscape");
    assert.ok(await drawnColours(tab) > 3, "the tablet's screen is drawn");
    fs.mkdirSync(shots, { recursive: true });
    await tab.screenshot({ path: path.join(shots, "tablet-offline-start.png") });
    assert.deepEqual([...page.problems, ...tab.problems].filter((p) => !/ERR_CONNECTION_REFUSED|Failed to fetch/.test(p)), []);
  } finally {
    await browser.close();
    await server.stop();
  }
});

test("a new version waits while a page of the app is open and takes over at the next start", async () => {
  const dir = siteCopy();
  const server = new h.Server(dir);
  const browser = await h.launch();
  try {
    const page = await h.openPage(browser, await server.start());
    await h.appStarted(page);
    await h.offlineReady(page);
    const first = await page.evaluate(() => window.tockwiseOfflineVersion());
    assert.match(first, /^[0-9a-f]{16}$/);
    await page.evaluate(() => { window.stillTheSamePage = true; });
    await page.touchscreen.tap(4, 4);  // in use: past its start

    // A new build is put on the server while the page runs.
    fs.appendFileSync(path.join(dir, "tockwise.css"), "\n/* the next version */\n");
    execFileSync(process.execPath, [path.join(h.repo, "web/tools/offline_files.js"), dir]);
    await page.evaluate(async () => (await navigator.serviceWorker.getRegistration()).update());
    await page.waitForFunction(async () => !!(await navigator.serviceWorker.getRegistration()).waiting, { polling: 100 });
    await new Promise((r) => setTimeout(r, 500));
    assert.equal(await page.evaluate(() => window.stillTheSamePage === true), true, "the running page was left alone");
    assert.equal(await page.evaluate(() => window.tockwiseOfflineVersion()), first);

    // A second page starting meanwhile does not take the first one's version away.
    const second = await h.openPage(browser, server.url);
    await second.waitForFunction(() => document.getElementById("elsewhere") || (window.tockwise && window.tockwise.frames() > 0),
                                 { timeout: 20000 });
    await new Promise((r) => setTimeout(r, 500));
    assert.equal(await second.evaluate(() => window.tockwiseOfflineVersion()), first);
    assert.equal(await page.evaluate(() => window.stillTheSamePage === true), true);
    await second.close();

    // The next start (the app closed and opened again) runs the new version, from its own copy.
    await page.close();
    const next = await h.openPage(browser, server.url);
    await h.appStarted(next);
    await h.offlineReady(next);
    assert.notEqual(await next.evaluate(() => window.tockwiseOfflineVersion()), first);
    const css = await next.evaluate(async () => (await fetch("tockwise.css")).text());
    assert.match(css, /the next version/);
    const caches = await next.evaluate(() => caches.keys());
    assert.equal(caches.length, 1, "the old version's copy is gone: " + caches);
  } finally {
    await browser.close();
    await server.stop();
    fs.rmSync(dir, { recursive: true, force: true });
  }
});

test("a wasm file that fails to load is said on the page, never a blank one", async () => {
  const cases = [
    ["damaged", (dir) => fs.writeFileSync(path.join(dir, "tockwise-web.wasm"), "not a module")],
    ["cut short", (dir) => {
      const wasm = path.join(dir, "tockwise-web.wasm");
      fs.truncateSync(wasm, Math.floor(fs.statSync(wasm).size / 2));
    }],
    ["missing", (dir) => fs.rmSync(path.join(dir, "tockwise-web.wasm"))],
  ];
  for (const [name, breakIt] of cases) {
    const dir = siteCopy(breakIt);
    const server = new h.Server(dir);
    const browser = await h.launch();
    try {
      const page = await h.openPage(browser, await server.start());
      await page.waitForFunction(() => window.tockwiseFailed || (window.tockwise && window.tockwise.frames() > 0),
                                 { timeout: 20000 });
      const shown = await page.evaluate(() => {
        const p = document.querySelector(".message");
        if (!p) return null;
        const box = p.getBoundingClientRect();
        const style = getComputedStyle(p);
        return { text: p.innerText, visible: box.width > 0 && box.height > 0 && style.visibility !== "hidden",
                 canvas: !!document.getElementById("screen"), splash: !!document.getElementById("splash") };
      });
      assert.ok(shown, name + ": no message on the page");
      assert.ok(shown.visible, name + ": the message is not shown");
      assert.match(shown.text, /Tockwise/, name);
      assert.match(shown.text, /reload/i, name + ": says what to do");
      assert.equal(shown.canvas, false, name + ": the blank canvas is gone");
      assert.equal(shown.splash, false, name + ": the loading splash is gone");
    } finally {
      await browser.close();
      await server.stop();
      fs.rmSync(dir, { recursive: true, force: true });
    }
  }
});
