// A second tab of the app, in Debian's chromium: one tab owns the clock and
// the stores (Web Locks). The second says so and offers to take over; taken
// over, it starts and the first stops and says so.
//   node tabs.test.js SITE_DIR [SCREENSHOT_DIR]
"use strict";
const assert = require("node:assert/strict");
const { openApp } = require("./harness");

const site = process.argv[2];
const shots = process.argv[3] || ".";
const phone = { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true };

const offer = (page) => page.evaluate(() => {
  const box = document.getElementById("elsewhere");
  return box ? box.innerText : null;
});

(async () => {
  const app = await openApp(site, phone);
  try {
    await app.waitFor(async () => (await app.frames()) > 0, "the first tab drawing");
    const second = await app.browser.newPage();
    await second.emulate({ viewport: phone });
    await second.goto(app.url, { waitUntil: "load" });
    await second.waitForFunction(() => document.getElementById("elsewhere"), { timeout: 15000 });
    assert.match(await offer(second), /open in another tab/);
    assert.equal(await second.evaluate(() => !!window.tockwise), false, "the second tab has not started");
    await second.screenshot({ path: `${shots}/phone-second-tab.png` });

    await second.click("#elsewhere button");
    await second.waitForFunction(() => window.tockwise && window.tockwise.frames() > 0, { timeout: 15000 });
    await app.page.waitForFunction(() => document.getElementById("elsewhere"), { timeout: 15000 });
    assert.match(await offer(app.page), /now open in another tab/);
    // The first tab runs no more frames.
    const frames = await app.frames();
    await new Promise((r) => setTimeout(r, 2500));
    assert.equal(await app.frames(), frames);
    await second.close();
  } finally {
    await app.close();
  }
  console.log("tabs: a second tab says the app is open elsewhere, takes over on request, the first stops");
})().catch((e) => {
  console.error(e);
  process.exit(1);
});
