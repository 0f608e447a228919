// A press's charge against the touch's own timestamp while the page's main
// thread is kept busy for up to 50 ms at random (a loop every 20 ms): 200
// moves by dispatched touches (CDP, each with its timestamp), the used time
// the app records for each against the gap between the timestamps. The
// record keeps whole milliseconds, so up to 1 ms of each error is that cut.
//   node bench/web/press_charge.js [SITE_DIR] [MOVES]
"use strict";
const path = require("path");
const { toTournamentGame } = require("./app_steps");

const repo = path.resolve(__dirname, "../..");
const site = path.resolve(process.argv[2] || path.join(repo, "build/web/site"));
const moves = Number(process.argv[3] || 200);

(async () => {
  const app = await toTournamentGame(site);
  try {
  await app.page.evaluate(() => {
    window.benchBusy = setInterval(() => {
      const end = performance.now() + Math.random() * 50;
      while (performance.now() < end) { /* the page's main thread, busy */ }
    }, 20);
  });
  const handlers = ["tournamentmanager.OnPlayer2Click", "tournamentmanager.OnPlayer1Click"];
  const t0 = Date.now() / 1000 + 0.5;
  const stamps = [];
  let at = 0;
  for (let i = 0; i <= moves; ++i) {
    if (i) at += 0.08 + Math.random() * 0.25 + Math.floor(Math.random() * 1000) * 1e-6;
    await app.sleepUntil(t0 + at);
    await app.touch({ handler: handlers[i % 2] }, t0 + at);
    stamps.push(t0 + at);
  }
  await app.page.evaluate(() => clearInterval(window.benchBusy));
  await app.waitFor(async () => (await app.games()).filter((e) => e.event === "press").length >= moves,
                    moves + " presses recorded", 30000);
  const presses = (await app.games()).filter((e) => e.event === "press");
  let worst = 0, sum = 0;
  for (let i = 0; i < moves; ++i) {
    const gapMs = (stamps[i + 1] - stamps[i]) * 1000;
    const err = Math.abs(presses[i].usedMs - gapMs);
    worst = Math.max(worst, err);
    sum += err;
  }
  console.log(`${moves} moves with the main thread busy up to 50 ms: charge against the touches' timestamps, ` +
              `worst ${worst.toFixed(3)} ms, mean ${(sum / moves).toFixed(3)} ms (the record's whole ms included)`);
  } finally {
    await app.close();
  }
})().catch((e) => { console.error(e); process.exit(1); });
