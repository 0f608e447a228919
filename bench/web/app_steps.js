// Steps the benchmarks share: the app opened (web/tests/harness.js) and
// taken through its first run to a tournament game with a long control.
"use strict";
const { openApp } = require("../../web/tests/harness");

const phone = { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true };

// options.musicOff: the menu's music switched off before the game.
async function toTournamentGame(site, control = "s:3600", options = {}) {
  const app = await openApp(site, phone);
  await app.passNamePrompt("bench");
  await app.waitFor(async () => (await app.screen()) === "MainMenu", "the main menu");
  await app.setPref("timeControl", control);
  await app.reload();
  await app.waitFor(async () => (await app.screen()) === "MainMenu", "the main menu after the reload", 20000);
  await app.waitFor(() => app.find({ handler: "manager_mainMenu.tournamentClick" }), "the Tournament button");
  if (options.musicOff) {
    await app.tap({ handler: "OnMusicSwitch" });
    await app.waitFor(async () => (await app.refresh()).some((i) => i.text === "Music: off"), "the music switched off");
  }
  await app.tap({ handler: "manager_mainMenu.tournamentClick" });
  await app.tap({ handler: "manager_mainMenu.OnReadyClick" });
  await app.waitFor(() => app.find({ handler: "tournamentmanager.OnPlayer2Click" }) && !app.find({ name: "HouseAdOverlay" }),
                    "the game (past any advert)", 30000);
  return app;
}

module.exports = { phone, toTournamentGame };
