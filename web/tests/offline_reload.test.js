// Installable and offline, in Debian's chromium on a phone's viewport:
// Chrome's installability check finds nothing missing; with the server
// stopped, a reload and a new tab still start the app from the service
// worker's cache; a broken wasm file, on a fresh profile, gets a plain
// message on the page, never a blank one.
//   node offline.test.js SITE_DIR [SCREENSHOT_DIR]
"use strict";
const assert = require("node:assert/strict");
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const { openApp } = require("./harness");

const site = process.argv[2];
const shots = process.argv[3] || ".";
const phone = { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true };

async function offline() {
  const app = await openApp(site, phone);
  try {
    await app.page.evaluate(() => navigator.serviceWorker.ready);
    const { installabilityErrors } = await app.cdp.send("Page.getInstallabilityErrors");
    assert.deepEqual(installabilityErrors, []);
    const manifest = await app.cdp.send("Page.getAppManifest");
    assert.deepEqual(manifest.errors, []);

    app.stopServer();
    await new Promise((r) => setTimeout(r, 300));
    await app.reload();
    assert.equal(await app.page.evaluate(() => window.tockwiseFailed || null), null);
    await app.waitFor(async () => ["Launch", "MainMenu"].includes(await app.screen()), "the app after a reload with no server", 15000);

    const tab = await app.browser.newPage();
    await tab.emulate({ viewport: phone });
    await tab.goto(app.url, { waitUntil: "load" });
    // The first tab still holds the app: this one takes over, as a user would.
    await tab.waitForFunction(() => document.getElementById("elsewhere"), { timeout: 15000 });
    await tab.click("#elsewhere button");
    await tab.waitForFunction(() => window.tockwise || window.tockwiseFailed, { timeout: 15000 });
    assert.equal(await tab.evaluate(() => window.tockwiseFailed || null), null);
    await tab.waitForFunction(() => window.tockwise.frames() > 0, { timeout: 15000 });
    await tab.screenshot({ path: `${shots}/phone-offline-tab.png` });
    await tab.close();
  } finally {
    await app.close();
  }
}

async function brokenWasm() {
  const copy = fs.mkdtempSync(path.join(os.tmpdir(), "tockwise-broken-"));
  fs.cpSync(site, copy, { recursive: true });
  const wasm = path.join(copy, "tockwise-web.wasm");
  fs.writeFileSync(wasm, fs.readFileSync(wasm).subarray(0, 1000));
  const app = await openApp(copy, phone, { mayFail: true });
  try {
    assert.match(app.failed || "", /could not load|stopped/);
    const shown = await app.page.evaluate(() => document.body.innerText);
    assert.match(shown, /Tockwise/);
    await app.shot(`${shots}/phone-broken-wasm.png`);
  } finally {
    app.problems.length = 0;  // the failure is the point here
    await app.close();
    fs.rmSync(copy, { recursive: true, force: true });
  }
}

(async () => {
  await offline();
  await brokenWasm();
  console.log("offline: installable, starts from the cache with the server stopped (reload, new tab); a broken wasm file is said on the page");
})().catch((e) => {
  console.error(e);
  process.exit(1);
});
