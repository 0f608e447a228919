// Escape in the page, as in the desktop window and as Back on a phone: it
// closes what is open on top (a house advert, the custom control's panel)
// first, and asks to quit only with nothing open.
//   node keys.test.js SITE_DIR [SCREENSHOT_DIR]
"use strict";
const assert = require("node:assert/strict");
const { openApp } = require("./harness");

const site = process.argv[2];
const tablet = { width: 1024, height: 768, deviceScaleFactor: 1, isMobile: true, hasTouch: true, isLandscape: true };
const pause = (ms) => new Promise((r) => setTimeout(r, ms));

(async () => {
  const app = await openApp(site, tablet);
  try {
    await app.passNamePrompt("keys");
    await app.waitFor(() => app.find({ handler: "manager_mainMenu.tournamentClick" }), "the main menu");
    await app.tap({ handler: "manager_mainMenu.tournamentClick" });
    await app.waitFor(() => app.find({ handler: "tournamentSetting.OnCustomClick" }), "the Custom button");
    await app.tap({ handler: "tournamentSetting.OnCustomClick" });
    const panelOpen = () => !!app.find({ handler: "tournamentSetting.OnCustomCancelClick" });
    await app.waitFor(panelOpen, "the custom control's panel");

    const escape = async () => {
      await app.page.keyboard.press("Escape");
      await pause(500);
      await app.refresh();
    };
    const quitAsked = () => !!app.find({ handler: "manager_mainMenu.confirmationNoClick" });
    const advert = () => !!app.find({ name: "HouseAdOverlay" });
    // A house advert the menu may have put over it goes first.
    await pause(700);  // past the advert's guard
    await app.refresh();
    if (advert()) {
      await escape();
      assert.deepEqual([advert(), panelOpen(), quitAsked()], [false, true, false], "Escape over the advert");
    }
    await escape();
    assert.deepEqual([panelOpen(), quitAsked()], [false, false], "Escape over the custom control's panel");
    await escape();
    assert.ok(quitAsked(), "Escape with nothing open did not ask to quit");
    console.log("keys: Escape closes the open panel first, then asks to quit");
  } finally {
    await app.close();
  }
})().catch((e) => {
  console.error(e);
  process.exit(1);
});
