// Storage that is blocked (as in a private window) or full, in Debian's
// chromium on a phone's viewport: the page says so once, at the bottom, and
// play goes on; nothing is said to be saved.
//   node storage.test.js SITE_DIR [SCREENSHOT_DIR]
"use strict";
const assert = require("node:assert/strict");
const { openApp } = require("./harness");

const site = process.argv[2];
const shots = process.argv[3] || ".";
const phone = { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true };

const cases = [
  ["blocked", () => { indexedDB.open = () => { throw new DOMException("no storage here", "SecurityError"); }; },
   /Storage is blocked in this browser/],
  ["full", () => {
    const put = IDBObjectStore.prototype.put;
    IDBObjectStore.prototype.put = function (...args) {
      if (this.name === "prefs") throw new DOMException("the disk is full", "QuotaExceededError");
      return put.apply(this, args);
    };
  }, /storage is full/],
];

(async () => {
  for (const [name, breakStorage, said] of cases) {
    const app = await openApp(site, phone, { beforeLoad: (page) => page.evaluateOnNewDocument(breakStorage) });
    try {
      // The splash writes the defaults: the first write fails and is said.
      await app.waitFor(() => app.find({ name: "EditText" }), "the name prompt", 15000);
      const notice = await app.page.evaluate(() => {
        const n = document.getElementById("notice");
        return { text: n.textContent, shown: !n.hidden };
      });
      assert.match(notice.text, said);
      assert.ok(notice.shown, "the notice is shown");
      await app.shot(`${shots}/phone-storage-${name}.png`);
      // Play goes on: the prompt takes a name and opens the menu.
      await app.tap({ name: "EditText" });
      await app.page.keyboard.type("kasia");
      await app.waitFor(() => app.find({ handler: "PreloadScript.onNextBtnNameClick" }), "the Next button");
      await app.tap({ handler: "PreloadScript.onNextBtnNameClick" });
      await app.waitFor(async () => (await app.screen()) === "MainMenu", "the main menu");
      const committed = await app.page.evaluate(() => window.tockwise.store.committed);
      assert.equal(committed, 0, "nothing was committed");
    } finally {
      await app.close();
    }
  }
  console.log("storage: blocked and full are said on the page, play goes on, nothing claims to be saved");
})().catch((e) => {
  console.error(e);
  process.exit(1);
});
