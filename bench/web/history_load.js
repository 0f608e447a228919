// What a long games log costs the app's start in the browser: the games
// store is read whole and replayed before the first frame. The log is filled
// with GAMES ended games of 80 entries each, a row an event (as the app writes
// them), then the page is reloaded: once with the rows apart (that start folds
// each ended game into one row), then ROUNDS times with them folded; each
// time, the replay (from the first read to the last game handed to the app)
// and the start (navigation to the first frame) are timed, against the same
// page with an empty log in the same run.
//   node bench/web/history_load.js [SITE_DIR] [GAMES] [ROUNDS]
"use strict";
const path = require("path");
const { openApp } = require("../../web/tests/harness");

const repo = path.resolve(__dirname, "../..");
const site = path.resolve(process.argv[2] || path.join(repo, "build/web/site"));
const gamesWanted = Number(process.argv[3] || 1000);
const rounds = Number(process.argv[4] || 5);
const phone = { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true };

async function timedStart(app) {
  const t = Date.now();
  await app.page.reload({ waitUntil: "load" });
  await app.page.waitForFunction(() => window.tockwise && window.tockwise.frames() > 0, { timeout: 120000 });
  return { startMs: Date.now() - t, replayMs: await app.page.evaluate(() => window.tockwise.games.replayMs),
           readMs: await app.page.evaluate(() => window.tockwise.games.readMs),
           games: await app.page.evaluate(() => window.tockwise.historyCount()) };
}

const median = (xs) => xs.slice().sort((a, b) => a - b)[Math.floor(xs.length / 2)];

(async () => {
  const app = await openApp(site, phone);
  try {
    await app.waitFor(() => app.find({ name: "EditText" }), "the name prompt", 15000);
    const empty = [], full = [];
    for (let r = 0; r < rounds; ++r) empty.push(await timedStart(app));
    // The log as the app writes it: a start, 80 presses and an end a game.
    await app.page.evaluate(async (n) => {
      const store = window.tockwise.store;
      for (let g = 1; g <= n; g += 100) {
        await store.write("games", (log) => {
          for (let id = g; id < g + 100 && id <= n; ++id) {
            log.add({ event: "start", game: id, startedMs: Date.now(), type: "tournament", control: "5400+30",
                      white: "WHITE PLAYER", black: "BLACK PLAYER", at: Date.now() });
            for (let ply = 1; ply <= 80; ++ply)
              log.add({ event: "press", game: id, side: 2 - (ply % 2), ply, usedMs: 12345, clockMs: 5400000 - ply * 1000,
                        addedMs: 30000, periods: 0, movesLeft: 0, clockBeforeMs: 0, movesBefore: 0, movesAfter: 0, at: Date.now() });
            log.add({ event: "end", game: id, result: "1-0", reason: "flag", at: Date.now() });
          }
        });
      }
    }, gamesWanted);
    // The first start reads the events apart and folds each ended game into a row.
    const flat = await timedStart(app);
    const foldStarted = Date.now();
    await app.page.evaluate(() => window.tockwise.games.folded);
    const foldMs = Date.now() - foldStarted;
    for (let r = 0; r < rounds; ++r) full.push(await timedStart(app));
    if ([flat, ...full].some((f) => f.games !== gamesWanted)) throw new Error("History lists " + full.map((f) => f.games) + " games");
    console.log(`${gamesWanted} games, ${gamesWanted * 82} events apart: start ${flat.startMs} ms (replay ${flat.replayMs.toFixed(1)} ms, ` +
                `reading ${flat.readMs.toFixed(1)} ms); folding them committed ${foldMs} ms after the first frame`);
    console.log(`empty log: start ${median(empty.map((e) => e.startMs))} ms (replay ${median(empty.map((e) => e.replayMs)).toFixed(1)} ms); ` +
                `${gamesWanted} games folded: start ${median(full.map((e) => e.startMs))} ms ` +
                `(replay ${median(full.map((e) => e.replayMs)).toFixed(1)} ms, of which reading the log ` +
                `${median(full.map((e) => e.readMs)).toFixed(1)} ms); medians of ${rounds}`);
  } finally {
    await app.close();
  }
})().catch((e) => { console.error(e); process.exit(1); });
