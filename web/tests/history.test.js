// The games history in the browser, on a phone: a tournament game played by
// touch with known timestamps and the page reloaded in the middle of it, a
// 3 s game ended on White's flag, then after each reload History lists what
// was stored (newest first, the unfinished one as interrupted) and the review
// opens with the charged times, and its CSV export downloads; an ended game
// folded into one row reads back the same; a game deleted stays deleted
// after a reload.
// A store that fills up during a game.
//   node history.test.js SITE_DIR [SCREENSHOT_DIR]
"use strict";
const assert = require("node:assert/strict");
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const { openApp } = require("./harness");

const site = process.argv[2];
const shots = process.argv[3] || ".";
const phone = { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true };

// A house advert may stand over any screen the app opens: closed once its guard is over.
async function reach(app, check, what) {
  await app.waitFor(() => check() || app.find({ name: "HouseAdOverlay" }), what, 15000);
  if (!check() && app.find({ name: "HouseAdOverlay" })) {
    await new Promise((r) => setTimeout(r, 600));
    await app.tap({ handler: "HouseAdOverlay.OnCloseClick" });
    await app.waitFor(check, what + " once the advert is closed", 15000);
  }
}

async function startTournament(app) {
  await reach(app, () => app.find({ handler: "manager_mainMenu.tournamentClick" }), "the Tournament button");
  await app.tap({ handler: "manager_mainMenu.tournamentClick" });
  await app.tap({ handler: "manager_mainMenu.OnReadyClick" });
  await reach(app, () => app.find({ handler: "tournamentmanager.OnPlayer2Click" }), "the players' buttons");
}

async function openHistory(app) {
  await app.waitFor(async () => (await app.screen()) === "MainMenu", "the main menu", 20000);
  await reach(app, () => app.find({ handler: "historyentry.OnHistoryClick" }), "the History button");
  await app.tap({ handler: "historyentry.OnHistoryClick" });
  await app.waitFor(async () => (await app.screen()) === "GameHistory", "the history");
}

// The history's rows as [title, detail], top to bottom.
const rows = (app) => [1, 2, 3].map((n) => app.find({ handler: `historymanager.OnOpen${n}Click` }))
  .filter((row) => row).map((row) => {
    const inside = (i) => i.y >= row.y && i.y + i.h <= row.y + row.h && i.text;
    return app.items().filter((i) => i.name === "Title" && inside(i)).map((i) => i.text)
      .concat(app.items().filter((i) => i.name === "Detail" && inside(i)).map((i) => i.text));
  });

// The review's table, [move, white used, white clock, black used, black clock] a row.
const table = (app) => {
  const cells = app.items().filter((i) => /^Cell\d$/.test(i.name) && i.text);
  const byRow = new Map();
  for (const c of cells) {
    if (!byRow.has(c.y)) byRow.set(c.y, []);
    byRow.get(c.y).push(c);
  }
  return [...byRow.keys()].sort((a, b) => a - b).map((y) => byRow.get(y).sort((a, b) => a.x - b.x).map((c) => c.text));
};

// The name prompt answered, and a 3+0 control set, read at the reload.
async function firstRun(app) {
  await app.passNamePrompt("kasia");
  await app.waitFor(async () => (await app.screen()) === "MainMenu", "the main menu");
  await app.setPref("timeControl", "s:180");
  await app.reload();
  await app.waitFor(async () => (await app.screen()) === "MainMenu", "the main menu", 20000);
}

async function open(options) {
  const app = await openApp(site, phone, options);
  app.items = () => app.lastItems;
  const refresh = app.refresh;
  app.refresh = async () => (app.lastItems = await refresh());
  return app;
}

// The games log full while a game is played: the game screen says the record
// is not being saved and nothing is acknowledged; once the store takes
// writes again, the waiting events go in with the next one, in order, and
// the whole game reads back.
async function fullWhilePlaying() {
  const app = await open({ beforeLoad: (page) => page.evaluateOnNewDocument(() => {
    const add = IDBObjectStore.prototype.add;
    IDBObjectStore.prototype.add = function (...args) {
      if (this.name === "games" && window.gamesFull) throw new DOMException("the disk is full", "QuotaExceededError");
      return add.apply(this, args);
    };
  }) });
  try {
    await firstRun(app);
    await app.page.evaluate(() => { window.gamesFull = true; });
    await startTournament(app);
    const t0 = Date.now() / 1000 + 0.3;
    for (const [handler, at] of [["OnPlayer2Click", 0], ["OnPlayer1Click", 1.25], ["OnPlayer2Click", 2.5]]) {
      await app.sleepUntil(t0 + at);
      await app.touch({ handler: "tournamentmanager." + handler }, t0 + at);
    }
    await app.waitFor(() => app.items().some((i) => i.name === "RecordTrouble" &&
                                                    i.text === "The record is not being saved: this device's storage is full"),
                      "the record's trouble on the game screen");
    await app.shot(`${shots}/phone-record-not-saved.png`);
    assert.equal(await app.page.evaluate(() => window.tockwise.games.committed), 0, "nothing acknowledged");
    await app.page.evaluate(() => { window.gamesFull = false; });
    // White's next press a whole number of seconds and 0.775 s after the
    // start, far enough ahead to be sent on time; its time and White's clock
    // then end in 75 ms, clear of a tenth's edge (the µs of the stamps may
    // tip a time on an edge to the tenth below).
    const whole = Math.ceil(Date.now() / 1000 + 0.5 - t0 - 0.775);
    const at = t0 + whole + 0.775;
    await app.sleepUntil(at);
    await app.touch({ handler: "tournamentmanager.OnPlayer1Click" }, at);
    const used = whole * 1000 + 775 - 2500;  // since Black's press at 2.5 s
    const think = (ms) => `${Math.floor(ms / 60000)}:${String(Math.floor(ms / 1000) % 60).padStart(2, "0")}.${Math.floor(ms / 100) % 10}`;
    await app.waitFor(() => app.page.evaluate(() => window.tockwise.games.committed === 4), "the waiting events written");
    await app.waitFor(() => !app.items().some((i) => i.name === "RecordTrouble" && i.text), "the trouble line gone");
    await app.reload();
    await openHistory(app);
    await app.tap({ handler: "historymanager.OnOpen1Click" });
    await app.waitFor(async () => (await app.screen()) === "GameReview" && table(app).length >= 2, "the review");
    assert.deepEqual(table(app), [["1", "0:01.2", "2:58.7", "0:01.2", "2:58.7"], ["2", think(used), think(178750 - used)]]);
  } finally {
    await app.close();
  }
}

(async () => {
  await fullWhilePlaying();
  const app = await open();
  try {
    await firstRun(app);

    // Nothing recorded yet.
    await openHistory(app);
    assert.ok(app.find({ name: "Empty" }), "the history says it is empty");
    await app.tap({ handler: "historymanager.OnBackClick" });

    // A game left in the middle: three moves charged to the ms, then a reload.
    await startTournament(app);
    const t0 = Date.now() / 1000 + 0.5;
    for (const [handler, at] of [["OnPlayer2Click", 0], ["OnPlayer1Click", 3.2103], ["OnPlayer2Click", 4.7156],
                                 ["OnPlayer1Click", 6.0009]]) {
      await app.sleepUntil(t0 + at);
      await app.touch({ handler: "tournamentmanager." + handler }, t0 + at);
    }
    await app.waitFor(() => app.page.evaluate(() => window.tockwise.games.committed === 4), "the start and 3 moves stored");
    await app.reload();
    await openHistory(app);
    assert.deepEqual(rows(app).map((r) => r[0]), ["White Player vs Black Player   *"]);
    assert.match(rows(app)[0][1], /interrupted/);
    await app.shot(`${shots}/phone-history.png`);
    await app.tap({ handler: "historymanager.OnOpen1Click" });
    await app.waitFor(async () => (await app.screen()) === "GameReview" && table(app).length >= 2, "the review");
    // White 3210 ms and 1285 ms, Black 1505 ms; the clocks after each move.
    assert.deepEqual(table(app), [["1", "0:03.2", "2:56.7", "0:01.5", "2:58.4"], ["2", "0:01.2", "2:55.5"]]);
    await app.shot(`${shots}/phone-history-review.png`);
    // Export CSV: no folder here, so the file is handed to the browser (a
    // download in this one), and only that is said.
    const downloads = fs.mkdtempSync(path.join(os.tmpdir(), "tockwise-downloads-"));
    await app.cdp.send("Browser.setDownloadBehavior", { behavior: "allow", downloadPath: downloads });
    await app.tap({ handler: "reviewmanager.OnExportCsvClick" });
    await app.waitFor(() => app.items().some((i) => i.name === "Export" && i.text === "tockwise-game-1.csv handed to the browser"),
                      "the export said");
    assert.equal(await app.page.evaluate(() => document.getElementById("notice").textContent),
                 "The browser was asked to download tockwise-game-1.csv.");
    const csvFile = path.join(downloads, "tockwise-game-1.csv");
    await app.waitFor(() => fs.existsSync(csvFile), "the downloaded CSV");
    const csv = fs.readFileSync(csvFile, "utf8");
    // A header and the three moves, each with its used time and the clock after it.
    assert.equal(csv.trim().split("\r\n").length, 4);
    for (const move of [/,3210,176789,/, /,1505,178494,/, /,1285,175504,/]) assert.match(csv, move);
    fs.rmSync(downloads, { recursive: true, force: true });
    await app.tap({ handler: "reviewmanager.OnBackClick" });

    // A 3 s game, White's flag: ended and stored, listed first after a reload.
    await app.setPref("timeControl", "s:3");
    await app.reload();
    await app.waitFor(async () => (await app.screen()) === "MainMenu", "the main menu", 20000);
    await startTournament(app);
    await app.touch({ handler: "tournamentmanager.OnPlayer2Click" });
    await app.waitFor(async () => (await app.games()).some((e) => e.event === "end"), "the flag", 8000);
    await app.waitFor(() => app.page.evaluate(() => window.tockwise.games.pending.length === 0), "the flag stored");
    await app.reload();
    await openHistory(app);
    assert.deepEqual(rows(app).map((r) => r[0]), ["White Player vs Black Player   0-1", "White Player vs Black Player   *"]);
    assert.match(rows(app)[0][1], /on time/);
    await app.tap({ handler: "historymanager.OnOpen1Click" });
    await app.waitFor(async () => (await app.screen()) === "GameReview", "the flag game's review");
    await app.waitFor(() => app.items().some((i) => i.name === "Notes" && /flag fell on move 1 after 0:03\.0/.test(i.text)),
                      "the flag in the review's notes");
    await app.tap({ handler: "reviewmanager.OnBackClick" });

    // That start folded the ended game's rows into one; the next reads it back the same.
    const rowsOf = (game) => app.page.evaluate((id) => window.tockwise.store.rows("games")
      .then((rows) => rows.map(([, e]) => e).filter((e) => e.game === id).map((e) => e.event)), game);
    await app.waitFor(async () => (await rowsOf(2)).join() === "game", "the flag game folded into one row");
    assert.deepEqual(await rowsOf(1), ["start", "press", "press", "press"], "the unfinished game is left as it is");
    await app.reload();
    await openHistory(app);
    assert.deepEqual(rows(app).map((r) => r[0]), ["White Player vs Black Player   0-1", "White Player vs Black Player   *"]);
    await app.tap({ handler: "historymanager.OnOpen1Click" });
    await app.waitFor(() => app.items().some((i) => i.name === "Notes" && /flag fell on move 1 after 0:03\.0/.test(i.text)),
                      "the flag read back from the folded row");
    await app.tap({ handler: "reviewmanager.OnBackClick" });

    // The flag game deleted: gone after a reload too; the other one stays.
    await app.waitFor(async () => (await app.screen()) === "GameHistory", "the history again");
    await app.tap({ handler: "historymanager.OnDelete1Click" });
    await app.tap({ handler: "historymanager.confirmationYesClick" });
    await app.waitFor(() => rows(app).length === 1, "one game left");
    await app.waitFor(() => app.page.evaluate(() => window.tockwise.games.pending.length === 0), "the deletion stored");
    await app.reload();
    await openHistory(app);
    assert.deepEqual(rows(app).map((r) => r[0]), ["White Player vs Black Player   *"]);
    // Of the deleted game only its deletion is left (its id stays taken).
    await app.waitFor(async () => (await rowsOf(2)).join() === "remove", "the deleted game's rows dropped");
    console.log("history: a game left in the middle and a flagged game read back after reloads, reviewed with " +
                "their times, a CSV downloaded; a deletion kept; a full store said on the game screen, its waiting moves kept");
  } finally {
    await app.close();
  }
})().catch((e) => {
  console.error(e);
  process.exit(1);
});
