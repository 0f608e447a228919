// The kill test in the browser, through the app itself: Debian's chromium
// SIGKILLed, with every process it started, at a random moment, then opened again on the same profile, KILLS
// times. A round is one of three, at random: a kill during start-up (one in
// five); the preference store written as fast as it takes writes (through
// the page's own store, as the app writes); or a tournament game played by
// touch, a press every 40-150 ms, so the games store takes the game's start
// and its moves (the path the app's record takes); half the games are ended
// by Restart partway, so ended games are folded at later starts. A kill comes 0.1-1.5 s
// into the preference writes, 0.1-3 s into a game, 0-1.5 s into start-up. A house advert before a game is
// closed as a player would.
//
// After each start it counts acknowledged writes lost: the preference read
// back older than the last one acknowledged, or any acknowledged event of
// the games log (all of them, from every round) missing, as a row of its own
// or folded into its ended game's row; and unclean starts:
// the app not running within 20 s, saying it failed, its store failing, or
// History not listing every game the log holds.
//   node bench/web/kill_test.js [SITE_DIR] [KILLS] [SEED]
"use strict";
const fs = require("fs");
const os = require("os");
const path = require("path");
const { spawn } = require("child_process");
const puppeteer = require("../../web/tests/node_modules/puppeteer-core");
const { killTree } = require("./kill_tree");

const repo = path.resolve(__dirname, "../..");
const site = path.resolve(process.argv[2] || path.join(repo, "build/web/site"));
const kills = Number(process.argv[3] || 200);
let seed = Number(process.argv[4] || Date.now() % 100000);
const firstSeed = seed;
// A small seeded generator, so a run can be repeated.
function random() {
  seed = (seed * 1103515245 + 12345) % 2147483648;
  return seed / 2147483648;
}
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

function serve() {
  return new Promise((resolve, reject) => {
    const child = spawn(process.execPath, [path.join(repo, "web/tools/serve.js"), site, "0"], { stdio: ["ignore", "pipe", "inherit"] });
    child.stdout.on("data", (d) => {
      const m = /http:\/\/127\.0\.0\.1:\d+\//.exec(String(d));
      if (m) resolve({ child, url: m[0] });
    });
    child.on("exit", (code) => reject(new Error("server ended " + code)));
  });
}

// What the profile's IndexedDB holds: the bench's preference and every event of the games log.
const readBack = (page) => page.evaluate(() => new Promise((resolve) => {
  const r = indexedDB.open("tockwise");
  r.onerror = () => resolve(null);
  r.onsuccess = () => {
    const db = r.result;
    if (!db.objectStoreNames.contains("games")) { db.close(); return resolve({ pref: null, events: [] }); }
    const tx = db.transaction(["prefs", "games"]);
    const out = { pref: null, events: [] };
    tx.objectStore("prefs").get("benchKill").onsuccess = (e) => { out.pref = e.target.result || null; };
    tx.objectStore("games").getAll().onsuccess = (e) => { out.events = e.target.result.map((v) => JSON.stringify(v)); };
    tx.oncomplete = () => { db.close(); resolve(out); };
    tx.onerror = () => { db.close(); resolve(null); };
  };
}));

// The games a log holds once its deletions are applied.
function gamesIn(events) {
  const ids = new Set();
  for (const text of events) {
    const e = JSON.parse(text);
    if (e.event === "start" || e.event === "game") ids.add(e.game);
    else if (e.event === "remove") ids.delete(e.game);
  }
  return ids.size;
}

// What an event says, as one text, whether it is a row of its own or
// inside an ended game's folded row.
const entrySignature = (game, kind, side, ply, usedMs, clockMs) => [game, kind, side, ply, usedMs, clockMs].join(":");
function signatures(e) {
  if (e.event === "start") return [e.game + ":start"];
  if (e.event === "end") return [[e.game, "end", e.result, e.reason].join(":")];
  if (e.event === "game")
    return [e.game + ":start", [e.game, "end", e.result, e.reason].join(":"),
            ...e.entries.map((x) => entrySignature(e.game, x[0], x[1], x[2], x[3], x[4]))];
  return [entrySignature(e.game, e.event, e.side, e.ply, e.usedMs, e.clockMs)];
}

async function items(page) { return page.evaluate(() => window.tockwise.describe()); }
async function find(page, handler) {
  return (await items(page)).find((i) => i.handlers.some((h) => h === handler || h.endsWith("." + handler)));
}
async function until(what, check, timeout = 15000) {
  const end = Date.now() + timeout;
  for (;;) {
    const value = await check();
    if (value) return value;
    if (Date.now() > end) throw new Error("no " + what);
    await sleep(50);
  }
}
// A finger down and up on the item, stamped now.
async function touch(cdp, page, item) {
  const dpr = await page.evaluate(() => window.tockwise.dpr());
  const p = { x: (item.x + item.w / 2) / dpr, y: (item.y + item.h / 2) / dpr, id: 1 };
  const at = Date.now() / 1000;
  await cdp.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: [p], timestamp: at });
  await cdp.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [], timestamp: at + 0.02 });
}
async function tapWhenThere(cdp, page, handler, what) {
  const item = await until(what, () => find(page, handler));
  await touch(cdp, page, item);
  await sleep(400);  // the button's press animation, before it acts
}

// Acknowledged games events of this page, from `from` on (those no longer pending).
const ackedEvents = (page, from) => page.evaluate((n) => {
  const g = window.tockwise.games;
  return g.events.slice(n, g.events.length - g.pending.length).map((e) => JSON.stringify(e));
}, from);

(async () => {
  const { child, url } = await serve();
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "tockwise-kill-"));
  let lost = 0, unclean = 0, ackedPref = 0, value = 0, prefWrites = 0, starts = 0;
  const acked = new Set();  // every games event acknowledged, as stored
  const latencies = [];     // ms from a games event handed over to its commit
  let games = 0, restarts = 0, rounds = { start: 0, prefs: 0, game: 0 };
  const began = Date.now();
  try {
    for (let round = 0; round < kills; ++round) {
      const browser = await puppeteer.launch({ executablePath: "/usr/bin/chromium", headless: true, userDataDir: profile,
                                               args: ["--no-sandbox"] });
      const page = await browser.newPage();
      await page.setViewport({ width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true });
      const cdp = await page.createCDPSession();
      const mode = round === 0 ? "first" : random() < 0.2 ? "start" : random() < 0.5 ? "prefs" : "game";
      if (mode === "start") {
        ++rounds.start;
        const killAt = Date.now() + random() * 1500;
        page.goto(url, { waitUntil: "load" }).catch(() => {});
        while (Date.now() < killAt) await sleep(5);
      } else {
        let clean = true;
        try {
          await page.goto(url, { waitUntil: "load" });
          await page.waitForFunction(() => window.tockwiseFailed || (window.tockwise && window.tockwise.frames() > 0),
                                     { timeout: 20000 });
          if (await page.evaluate(() => window.tockwiseFailed || window.tockwise.store.failed || null)) clean = false;
        } catch (e) {
          clean = false;
        }
        ++starts;
        const back = clean ? await readBack(page) : null;
        if (!back) {
          ++unclean;
          console.log(`round ${round + 1}: unclean start`);
        } else {
          const had = back.pref ? Number(String(back.pref).slice(2)) : 0;
          const stored = new Set(back.events.flatMap((text) => signatures(JSON.parse(text))));
          const missing = [...acked].filter((e) => !stored.has(e)).length;
          if (had < ackedPref || missing) {
            ++lost;
            console.log(`round ${round + 1}: lost (preference ${had} < ${ackedPref}, or ${missing} games events)`);
          }
          const listed = await page.evaluate(() => window.tockwise.historyCount());
          if (listed !== gamesIn(back.events)) {
            ++unclean;
            console.log(`round ${round + 1}: History lists ${listed} of ${gamesIn(back.events)} stored games`);
          }
          value = Math.max(value, had);
          try {
            if (mode === "first") {
              // The name prompt, once; an hour's control so no flag ends a game; offline, so no advert.
              await page.waitForFunction(() => window.tockwise.describe().some((i) => i.name === "EditText"), { timeout: 20000 });
              await touch(cdp, page, (await items(page)).find((i) => i.name === "EditText"));
              await page.keyboard.type("bench");
              await tapWhenThere(cdp, page, "PreloadScript.onNextBtnNameClick", "Next");
              await until("the menu", () => page.evaluate(() => window.tockwise.screen() === "MainMenu"));
              await page.evaluate(() => window.tockwise.store.put("timeControl", "s:3600"));
              await until("the control stored", () => page.evaluate(() => window.tockwise.store.committed > 0 &&
                                                                         window.tockwise.store.writes === window.tockwise.store.committed));
            } else if (mode === "prefs") {
              ++rounds.prefs;
              const killAt = Date.now() + 100 + random() * 1400;
              await page.evaluate((from) => {
                let n = from;
                window.benchAcked = from;
                const store = window.tockwise.store;
                const one = () => {
                  const mine = ++n;
                  const before = store.committed;
                  store.put("benchKill", "i:" + mine);
                  store.queue.then(() => { if (store.committed > before) window.benchAcked = Math.max(window.benchAcked, mine); });
                  setTimeout(one, 2);
                };
                one();
              }, value);
              while (Date.now() < killAt) {
                const now = await page.evaluate(() => [window.benchAcked, window.tockwise.store.writes]).catch(() => null);
                if (!now) break;
                ackedPref = Math.max(ackedPref, now[0]);
                value = Math.max(value, ackedPref);
                prefWrites = Math.max(prefWrites, now[1]);
              }
            } else {
              ++rounds.game;
              await until("the menu", () => page.evaluate(() => window.tockwise.screen() === "MainMenu"), 20000);
              await tapWhenThere(cdp, page, "manager_mainMenu.tournamentClick", "Tournament");
              await tapWhenThere(cdp, page, "manager_mainMenu.OnReadyClick", "Ready");
              // A house advert may come first: closed once its guard is over.
              const black = await until("Black's button", async () => {
                const all = await items(page);
                const close = all.find((i) => i.handlers.some((h) => h.endsWith("HouseAdOverlay.OnCloseClick")));
                if (close) {
                  await sleep(600);
                  await touch(cdp, page, close);
                  await sleep(400);
                  return null;
                }
                return all.find((i) => i.handlers.some((h) => h.endsWith("tournamentmanager.OnPlayer2Click")));
              }, 20000);
              const white = await find(page, "tournamentmanager.OnPlayer1Click");
              await page.evaluate(() => {
                // From each event handed over to the commit that holds it.
                const g = window.tockwise.games;
                const handed = new Map();
                window.benchLatency = [];
                const add = g.add.bind(g);
                g.add = (e) => { handed.set(e, performance.now()); add(e); };
                g.onCommitted = (events) => {
                  for (const e of events) if (handed.has(e)) window.benchLatency.push(performance.now() - handed.get(e));
                };
              });
              const killAt = Date.now() + 100 + random() * 2900;
              let fetched = 0, side = 0;
              // Half the games are ended (Restart, confirmed) partway and a new one begun,
              // so later starts fold ended games into rows of their own.
              let restartAt = random() < 0.5 ? Date.now() + random() * (killAt - Date.now()) : Infinity;
              while (Date.now() < killAt) {
                if (Date.now() >= restartAt) {
                  restartAt = Infinity;
                  try {
                    await tapWhenThere(cdp, page, "tournamentmanager.OnRestartClick", "Restart");
                    await tapWhenThere(cdp, page, "tournamentmanager.confirmationYesClick", "Yes");
                    ++restarts;
                    side = 0;
                  } catch (e) { /* the kill came first */ }
                  continue;
                }
                await touch(cdp, page, side === 0 ? black : white).catch(() => {});
                side = 1 - side;
                const pause = Date.now() + 40 + random() * 110;
                while (Date.now() < Math.min(pause, killAt)) {
                  const fresh = await ackedEvents(page, fetched).catch(() => []);
                  fetched += fresh.length;
                  for (const e of fresh) {
                    if (JSON.parse(e).event === "start") ++games;
                    for (const sig of signatures(JSON.parse(e))) acked.add(sig);
                  }
                  await sleep(2);
                }
              }
              latencies.push(...(await page.evaluate(() => window.benchLatency).catch(() => [])));
            }
          } catch (e) {
            console.log(`round ${round + 1} (${mode}): ${e.message} on ${await page.evaluate(() => window.tockwise.screen()).catch(() => "?")}`);
            if (process.env.TW_KILL_SHOTS) await page.screenshot({ path: path.join(process.env.TW_KILL_SHOTS, `round-${round + 1}.png`) }).catch(() => {});
          }
        }
      }
      const exited = new Promise((r) => browser.process().once("exit", r));
      killTree(browser.process().pid);
      await exited;
      if ((round + 1) % 10 === 0)
        console.log(`${round + 1} kills: ${lost} lost, ${unclean} unclean, ${acked.size} games events and ` +
                    `preference #${ackedPref} acknowledged`);
    }
  } finally {
    child.kill();
    fs.rmSync(profile, { recursive: true, force: true });
  }
  latencies.sort((a, b) => a - b);
  const at = (q) => (latencies.length ? latencies[Math.min(latencies.length - 1, Math.floor(q * latencies.length))].toFixed(1) : "-");
  console.log(`seed ${firstSeed}: ${kills} kills (${rounds.start} in start-up, ${rounds.prefs} writing preferences, ` +
              `${rounds.game} in a game) in ${((Date.now() - began) / 1000).toFixed(0)} s; ${starts} starts checked`);
  console.log(`acknowledged: ${ackedPref} preference writes, ${acked.size} games events (${games} games, ${restarts} ended by Restart); ` +
              `lost: ${lost} rounds; unclean starts: ${unclean}; games event to commit: median ${at(0.5)} ms, ` +
              `p99 ${at(0.99)} ms, worst ${latencies.length ? latencies[latencies.length - 1].toFixed(1) : "-"} ms ` +
              `(${latencies.length} events)`);
})().catch((e) => { console.error(e); process.exit(1); });
