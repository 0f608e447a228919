// The app in Debian's chromium on a phone's viewport (390 x 844 CSS px,
// three device pixels to one, touch): the first run, the main menu, and a
// tournament game played by touch with known event timestamps, whose
// charges must be the timestamps' differences to the millisecond.
//   node phone.test.js SITE_DIR [SCREENSHOT_DIR]
"use strict";
const assert = require("node:assert/strict");
const { openApp } = require("./harness");

const site = process.argv[2];
const shots = process.argv[3] || ".";

(async () => {
  const app = await openApp(site, { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true });
  try {
    // First run: the splash, then the name prompt; Next shows from three letters on.
    await app.waitFor(() => app.find({ name: "EditText" }), "the name prompt", 15000);
    await app.shot(`${shots}/phone-first-run.png`);
    await app.tap({ name: "EditText" });
    await app.page.keyboard.type("kasia");
    await app.waitFor(() => app.find({ handler: "PreloadScript.onNextBtnNameClick" }), "the Next button");
    assert.equal(app.find({ name: "EditText" }).text, "KASIA");
    await app.tap({ handler: "PreloadScript.onNextBtnNameClick" });
    await app.waitFor(async () => (await app.screen()) === "MainMenu", "the main menu");
    assert.equal(await app.pref("PlayerName"), "s:KASIA");

    // The menu: Tournament, a 3 min preset, Ready.
    await app.waitFor(() => app.find({ handler: "manager_mainMenu.tournamentClick" }), "the Tournament button");
    await app.tap({ handler: "manager_mainMenu.tournamentClick" });
    await app.waitFor(() => app.find({ handler: "tournamentSetting.preset2" }), "the presets");
    await app.shot(`${shots}/phone-menu.png`);
    await app.tap({ handler: "tournamentSetting.preset2" });
    await app.waitFor(async () => (await app.pref("timeControl")) === "s:180", "the 3 min control stored");
    await app.tap({ handler: "manager_mainMenu.OnReadyClick" });
    await app.waitFor(async () => (await app.screen()) === "GamePlayTournament", "the tournament game");
    await app.waitFor(() => app.find({ handler: "tournamentmanager.OnPlayer2Click" }), "the players' buttons");

    // Black's press starts White's clock; each later press is stamped a
    // known time after it. Used times are the differences, to the ms.
    const t0 = Date.now() / 1000 + 0.5;
    const moves = [
      ["tournamentmanager.OnPlayer2Click", 0],
      ["tournamentmanager.OnPlayer1Click", 3.2103],   // White: 3210 ms
      ["tournamentmanager.OnPlayer2Click", 4.7156],   // Black: 1505 ms
      ["tournamentmanager.OnPlayer1Click", 6.0009],   // White: 1285 ms
      ["tournamentmanager.OnPlayer2Click", 10.0004],  // Black: 3999.5 ms, 3999 whole
    ];
    for (const [handler, at] of moves) {
      await app.sleepUntil(t0 + at);
      await app.touch({ handler }, t0 + at);
    }
    await app.waitFor(async () => (await app.games()).filter((e) => e.event === "press").length === 4, "four presses recorded");
    const events = await app.games();
    assert.deepEqual([events[0].event, events[0].type, events[0].control], ["start", "tournament", "180"]);
    const presses = events.filter((e) => e.event === "press").map((e) => [e.side, e.ply, e.usedMs, e.clockMs]);
    // The clocks keep the µs: White 180 s - 3.2103 s = 176789.7 ms, shown whole.
    assert.deepEqual(presses, [[1, 1, 3210, 176789], [2, 2, 1505, 178494], [1, 3, 1285, 175504], [2, 4, 3999, 174495]]);
    await app.shot(`${shots}/phone-game.png`);

    // While a clock runs, frames come when a shown figure changes, not at every refresh.
    const before = await app.frames();
    await new Promise((r) => setTimeout(r, 3000));
    const during = (await app.frames()) - before;
    assert.ok(during <= 12, `${during} frames in 3 s with a clock running`);
    console.log(`phone: first run, menu, 4 presses charged exactly; ${during} frames in 3 s of a running clock`);
  } finally {
    await app.close();
  }
})().catch((e) => {
  console.error(e);
  process.exit(1);
});
