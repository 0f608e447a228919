// The page's loading look: before the module runs, the page shows the launch
// screen's logo panel as HTML, where and as the app draws it; the canvas
// replaces it once it shows the app's own first card (never a bare screen
// between), which leaves nothing of it behind and moves nothing on the
// page; a first visit sends each file once, the service
// worker's copy of the site included. (A module that fails to load:
// offline.test.js.)
//   node web/tests/loading.test.js SITE_DIR SHOTS_DIR   (web/tests/run.sh runs it)
"use strict";
const assert = require("node:assert/strict");
const path = require("path");
const { test } = require("node:test");
const h = require("./site_harness");

// What a screenshot shows of the logo panel: the box and the count of its
// amber pixels (the picture) and of its light ones (the two texts), in
// device pixels.
async function inkOf(browser, base64) {
  const page = await browser.newPage();
  try {
    return await page.evaluate(async (png) => {
      const bitmap = await createImageBitmap(await (await fetch("data:image/png;base64," + png)).blob());
      const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
      const ctx = canvas.getContext("2d");
      ctx.drawImage(bitmap, 0, 0);
      const d = ctx.getImageData(0, 0, bitmap.width, bitmap.height).data;
      const kinds = { amber: { n: 0, box: [Infinity, Infinity, -1, -1] }, light: { n: 0, box: [Infinity, Infinity, -1, -1] } };
      // The panel's rows only (its picture from 30 % down, its caption to
      // 68 %): the page's own controls sit in a corner above.
      const [top, bottom] = [Math.floor(bitmap.height * 0.25), Math.ceil(bitmap.height * 0.72)];
      for (let i = top * bitmap.width * 4; i < bottom * bitmap.width * 4; i += 4) {
        const [r, g, b] = [d[i], d[i + 1], d[i + 2]];
        const kind = r > 180 && g > 110 && g < 200 && b < 90 ? kinds.amber : r > 120 && g > 120 && b > 120 ? kinds.light : null;
        if (!kind) continue;
        const x = (i / 4) % bitmap.width, y = Math.floor(i / 4 / bitmap.width);
        kind.n++;
        kind.box = [Math.min(kind.box[0], x), Math.min(kind.box[1], y), Math.max(kind.box[2], x), Math.max(kind.box[3], y)];
      }
      return kinds;
    }, base64);
  } finally {
    await page.close();
  }
}

test("the HTML splash shows the app's logo panel until the app's first card, then goes, moving nothing", async () => {
  const server = new h.Server();
  const url = await server.start();
  const browser = await h.launch();
  try {
    for (const [name, viewport] of [["phone", h.phone], ["tablet", h.tablet]]) {
      // A context of its own: no service worker from the last round serves the module.
      const context = await browser.createBrowserContext();
      const page = await context.newPage();
      await page.setViewport(viewport);
      await page.evaluateOnNewDocument(() => {
        window.shifted = 0;
        new PerformanceObserver((list) => {
          for (const e of list.getEntries()) window.shifted += e.value;
        }).observe({ type: "layout-shift", buffered: true });
      });
      // The module is held back until the splash has been looked at.
      let release;
      const held = new Promise((resolve) => { release = resolve; });
      await page.setRequestInterception(true);
      page.on("request", (request) => {
        if (request.url().endsWith("/tockwise-web.wasm")) held.then(() => request.continue());
        else request.continue();
      });
      await page.goto(url, { waitUntil: "load" });
      await page.waitForFunction(() => document.fonts.status === "loaded" && document.querySelector("#splash img").complete);
      const splash = await page.evaluate(() => {
        const box = (e) => { const r = e.getBoundingClientRect(); return [r.x, r.y, r.width, r.height]; };
        const s = document.getElementById("splash");
        return { texts: [...s.querySelectorAll("p")].map((p) => p.textContent), picture: s.querySelector("img").naturalWidth,
                 box: box(s), started: !!window.tockwise, visible: getComputedStyle(s).opacity === "1" };
      });
      assert.deepEqual(splash.texts, ["Tockwise", "the two-player chess clock"], name);
      assert.ok(splash.picture > 0, name + ": the picture is there");
      assert.ok(splash.visible && splash.box[2] > 0 && splash.box[3] > 0, name + ": the splash is shown");
      assert.equal(splash.started, false, name + ": the module is not running yet");
      await new Promise((r) => setTimeout(r, 300));  // the picture's paint
      const before = await page.screenshot({ encoding: "base64" });
      await page.screenshot({ path: path.join(h.screenshots, `web-${name}-loading-splash.png`) });

      release();
      await h.appStarted(page);
      await h.until(() => page.evaluate(() => !document.getElementById("splash")), { timeout: 3000, what: name + ": the splash gone" });
      // The app's own logo panel (2.8 s to 4.6 s into the launch screen).
      await h.until(() => page.evaluate(() => {
        const texts = window.tockwise.describe().map((item) => item.text);
        return texts.includes("the two-player chess clock") && !texts.includes("Every second counts");
      }), { timeout: 8000, every: 50, what: name + ": the app's logo panel" });
      const after = await page.screenshot({ encoding: "base64" });
      if (process.env.TOCKWISE_DEBUG) require("fs").writeFileSync(path.join(h.screenshots, `web-${name}-loading-app.png`), Buffer.from(after, "base64"));
      // The same picture and texts in the same places: the boxes within one
      // CSS pixel (the HTML and the canvas round sizes and places apart), as
      // much ink.
      const [html, app] = [await inkOf(browser, before), await inkOf(browser, after)];
      for (const kind of ["amber", "light"]) {
        const what = `${name}: the splash's ${kind} pixels against the app's: ${JSON.stringify([html[kind], app[kind]])}`;
        assert.ok(app[kind].n > 1000, what + " (the app's panel is not there)");
        assert.ok(Math.abs(html[kind].n - app[kind].n) < 0.1 * app[kind].n, what);
        for (let side = 0; side < 4; side++) assert.ok(Math.abs(html[kind].box[side] - app[kind].box[side]) <= viewport.deviceScaleFactor, what);
      }
      const left = await page.evaluate(() => ({ shifted: window.shifted, splash: document.querySelectorAll("#splash, .gone").length }));
      assert.equal(left.splash, 0, name + ": nothing of the splash is left");
      assert.equal(left.shifted, 0, name + ": the page's layout shifted");
      if (process.env.TOCKWISE_DEBUG) console.log(name, JSON.stringify([html, app]));
      await context.close();
    }
    console.log("loading: the HTML splash is the app's logo panel (phone and tablet), gone once the app shows its own, no layout shift");
  } finally {
    await browser.close();
    await server.stop();
  }
});

// How many pixels of a screenshot's panel rows (a quarter to three quarters
// down) are not the page's background: what the screen shows of a card.
async function shownOf(browser, base64) {
  const page = await browser.newPage();
  try {
    return await page.evaluate(async (png) => {
      const bitmap = await createImageBitmap(await (await fetch("data:image/png;base64," + png)).blob());
      const ctx = new OffscreenCanvas(bitmap.width, bitmap.height).getContext("2d");
      ctx.drawImage(bitmap, 0, 0);
      const [top, bottom] = [Math.floor(bitmap.height / 4), Math.ceil(bitmap.height * 3 / 4)];
      const d = ctx.getImageData(0, top, bitmap.width, bottom - top).data;
      let n = 0;
      for (let i = 0; i < d.length; i += 4)
        if (Math.abs(d[i] - 18) + Math.abs(d[i + 1] - 20) + Math.abs(d[i + 2] - 24) > 60) n++;
      return n;
    }, base64);
  } finally {
    await page.close();
  }
}

test("from the splash to the app's first card the screen is never bare", async () => {
  const server = new h.Server();
  const url = await server.start();
  const browser = await h.launch();
  try {
    for (const [name, viewport] of [["phone", h.phone], ["tablet", h.tablet]]) {
      const context = await browser.createBrowserContext();
      const page = await context.newPage();
      await page.setViewport(viewport);
      await page.goto(url, { waitUntil: "load" });
      await page.waitForFunction(() => document.querySelector("#splash img").complete);
      // What the screen shows, as often as it can be taken, from the splash
      // until half a second after it has gone.
      const shots = [];
      let goneAt = null;
      const clip = { x: 0, y: 0, width: viewport.width, height: viewport.height, scale: 1 / viewport.deviceScaleFactor };
      for (const end = Date.now() + 15000; Date.now() < end && (goneAt === null || Date.now() < goneAt + 500);) {
        const state = await page.evaluate(() => ({ splash: !!document.getElementById("splash"),
                                                   frames: window.tockwise ? window.tockwise.frames() : 0 }));
        shots.push({ ...state, png: await page.screenshot({ encoding: "base64", clip }) });
        if (!state.splash && goneAt === null) goneAt = Date.now();
      }
      assert.ok(goneAt !== null, name + ": the splash never went");
      const drawn = shots.filter((s) => s.frames > 0);
      assert.ok(drawn.length >= 4, `${name}: ${drawn.length} screenshots after the app's first frame`);
      const shown = [];
      for (const s of shots) shown.push(await shownOf(browser, s.png));
      const least = 0.25 * shown[0];
      const bare = shots.map((s, i) => [i, s.frames, s.splash, shown[i]]).filter(([i]) => shown[i] < least);
      assert.deepEqual(bare, [], `${name}: screenshots [index, frames, splash there, shown pixels] showing less ` +
                       `than a quarter of the splash's ${shown[0]} pixels`);
      const middle = shots.findIndex((s) => !s.splash) - 1;
      if (middle >= 0) require("fs").writeFileSync(path.join(h.screenshots, `web-${name}-loading-handover.png`), Buffer.from(shots[middle].png, "base64"));
      await context.close();
    }
    console.log("loading: from the splash to the app's first card, never a bare screen (phone and tablet)");
  } finally {
    await browser.close();
    await server.stop();
  }
});

test("a first visit sends each file once, the service worker's copy of the site included", async () => {
  const server = new h.Server();
  const browser = await h.launch();
  try {
    const page = await h.openPage(browser, await server.start());
    await h.appStarted(page);
    await h.offlineReady(page);
    await new Promise((r) => setTimeout(r, 500));  // the last of the worker's copy
    const bodies = new Map();
    for (const [file, bytes] of server.sent) if (bytes > 0) bodies.set(file, (bodies.get(file) || 0) + 1);
    assert.ok(bodies.get("/tockwise-web.wasm") >= 1 && bodies.size > 10, "the log of what was sent: " + JSON.stringify([...bodies]));
    // The page came as "/", the worker asks for "index.html": another URL
    // to the HTTP cache, half a kilobyte.
    const again = [...bodies].filter(([file, n]) => n > 1 && file !== "/index.html").map(([file]) => file);
    assert.deepEqual(again, [], "sent twice");
    const total = server.sent.reduce((sum, [, bytes]) => sum + bytes, 0);
    console.log(`loading: a first visit, ${bodies.size} files sent once each, ${(total / 1024).toFixed(0)} KB`);
  } finally {
    await browser.close();
    await server.stop();
  }
});
