// The app in Debian's chromium on a phone (390 x 844 CSS px, three device
// pixels to one) and a tablet (1024 x 768, landscape, two to one), both with
// touch: the first run, the main menu, and a tournament game played by touch
// with known event timestamps, whose charges must be the timestamps'
// differences to the millisecond; two fingers at once, taken in the order of
// their timestamps; a pause; after a reload, the stored settings and a flag.
//   node game.test.js SITE_DIR [SCREENSHOT_DIR]
"use strict";
const assert = require("node:assert/strict");
const { openApp } = require("./harness");

const site = process.argv[2];
const shots = process.argv[3] || ".";
const devices = [
  ["phone", { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true }],
  ["tablet", { width: 1024, height: 768, deviceScaleFactor: 2, isMobile: true, hasTouch: true, isLandscape: true }],
];

async function play(device, viewport) {
  const app = await openApp(site, viewport);
  try {
    // First run: the splash, then the name prompt; Next shows from three letters on.
    await app.waitFor(() => app.find({ name: "EditText" }), "the name prompt", 15000);
    await app.shot(`${shots}/${device}-first-run.png`);
    await app.tap({ name: "EditText" });
    await app.page.keyboard.type("kasia");
    await app.waitFor(() => app.find({ handler: "PreloadScript.onNextBtnNameClick" }), "the Next button");
    assert.equal(app.find({ name: "EditText" }).text, "KASIA");
    await app.tap({ handler: "PreloadScript.onNextBtnNameClick" });
    await app.waitFor(async () => (await app.screen()) === "MainMenu", "the main menu");
    assert.equal(await app.pref("PlayerName"), "s:KASIA");

    // The menu: Tournament, the 3+0 preset, Ready.
    await app.waitFor(() => app.find({ handler: "manager_mainMenu.tournamentClick" }), "the Tournament button");
    await app.tap({ handler: "manager_mainMenu.tournamentClick" });
    await app.waitFor(() => app.find({ handler: "tournamentSetting.preset2" }), "the presets");
    await app.shot(`${shots}/${device}-menu.png`);
    const menuAx = await app.accessibility();
    assert.deepEqual(menuAx.missing, []);
    assert.ok(menuAx.buttons.some((b) => b.label === "Ready") && menuAx.buttons.some((b) => b.label === "3+0"));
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
    // Two fingers in one frame, handed over latest first: White's, the
    // earlier, must still come first, so both moves count.
    const both = t0 + 11.5;
    await app.sleepUntil(both + 0.02);
    await app.touches([{ handler: "tournamentmanager.OnPlayer2Click", at: both + 0.0123 },
                       { handler: "tournamentmanager.OnPlayer1Click", at: both }]);
    await new Promise((r) => setTimeout(r, 500));
    await app.waitFor(async () => (await app.games()).filter((e) => e.event === "press").length === 6, "six presses recorded");
    const events = await app.games();
    assert.deepEqual([events[0].event, events[0].type, events[0].control], ["start", "tournament", "180"]);
    const presses = events.filter((e) => e.event === "press").map((e) => [e.side, e.ply, e.usedMs, e.clockMs]);
    // The clocks keep the µs: White 180 s - 3.2103 s = 176789.7 ms, shown whole.
    assert.deepEqual(presses, [[1, 1, 3210, 176789], [2, 2, 1505, 178494], [1, 3, 1285, 175504], [2, 4, 3999, 174495],
                               [1, 5, 1499, 174004], [2, 6, 12, 174482]]);
    await app.shot(`${shots}/${device}-game.png`);
    // The accessibility tree: every button with its label, the clocks as text.
    const ax = await app.accessibility();
    assert.ok(ax.buttons.length >= 6, `${ax.buttons.length} buttons mirrored`);
    assert.deepEqual(ax.missing, []);
    assert.ok(ax.names.some((t) => /White Player 2:5\d/.test(t)), "a clock in its button's name: " + JSON.stringify(ax.names));

    // While a clock runs, frames come when a shown figure changes, not at every refresh.
    const before = await app.frames();
    await new Promise((r) => setTimeout(r, 3000));
    const during = (await app.frames()) - before;
    assert.ok(during <= 12, `${during} frames in 3 s with a clock running`);

    // A pause: the time it lasts is not charged (the pause button acts on
    // release, stamped when the page hands the release over).
    const paused = Date.now() / 1000;
    await app.tap({ handler: "tournamentmanager.OnPauseClick" });
    await app.shot(`${shots}/${device}-paused.png`);
    await new Promise((r) => setTimeout(r, 2000));
    await app.tap({ handler: "tournamentmanager.OnPauseClick" });
    const pausedFor = Date.now() / 1000 - paused;
    const pressAt = Date.now() / 1000 + 0.3;
    await app.sleepUntil(pressAt);
    await app.touch({ handler: "tournamentmanager.OnPlayer1Click" }, pressAt);
    await app.waitFor(async () => (await app.games()).filter((e) => e.event === "press").length === 7, "the press after the pause");
    const last = (await app.games()).filter((e) => e.event === "press")[6];
    const unpaused = (pressAt - (both + 0.0123)) * 1000;
    assert.ok(last.usedMs < unpaused - 1500 && last.usedMs > unpaused - pausedFor * 1000 - 500,
              `${last.usedMs} ms charged for ${unpaused.toFixed(0)} ms with a pause of ${(pausedFor * 1000).toFixed(0)} ms`);

    // A reload: the settings are read back from IndexedDB (no first-run
    // prompt), and a 3 s game set there ends on White's flag.
    await app.setPref("timeControl", "s:3");
    await app.reload();
    await app.waitFor(async () => (await app.screen()) === "MainMenu", "the main menu after the reload", 20000);
    await app.waitFor(() => app.find({ handler: "manager_mainMenu.tournamentClick" }), "the Tournament button");
    await app.tap({ handler: "manager_mainMenu.tournamentClick" });
    await app.tap({ handler: "manager_mainMenu.OnReadyClick" });
    // The house advert the game screen may show first: closed once its guard is over.
    await app.waitFor(() => app.find({ handler: "tournamentmanager.OnPlayer2Click" }) || app.find({ name: "HouseAdOverlay" }),
                      "the game or an advert");
    if (app.find({ name: "HouseAdOverlay" })) {
      await app.shot(`${shots}/${device}-advert.png`);
      await new Promise((r) => setTimeout(r, 600));
      await app.tap({ handler: "HouseAdOverlay.OnCloseClick" });
      await app.waitFor(() => !app.find({ name: "HouseAdOverlay" }), "the advert closed");
    }
    await app.waitFor(() => app.find({ handler: "tournamentmanager.OnPlayer2Click" }), "the players' buttons");
    await app.touch({ handler: "tournamentmanager.OnPlayer2Click" });
    await app.waitFor(async () => (await app.games()).some((e) => e.event === "end"), "the flag", 8000);
    const end = (await app.games()).find((e) => e.event === "end");
    assert.deepEqual([end.result, end.reason], ["0-1", "flag"]);
    await new Promise((r) => setTimeout(r, 500));
    await app.shot(`${shots}/${device}-flag.png`);
    console.log(`${device}: first run, menu, 7 presses charged (two fingers at once, a pause), ` +
                `${during} frames in 3 s of a running clock, a reload and a flag`);
  } finally {
    await app.close();
  }
}

(async () => {
  for (const [device, viewport] of devices) await play(device, viewport);
})().catch((e) => {
  console.error(e);
  process.exit(1);
});
