// The page's stores, in IndexedDB (database "tockwise"): the preferences,
// one row a key, and the games, a log of the game record's
// events (start, each entry, end, a result given later, a deletion), each
// carrying its game's id. Every write is committed with strict durability
// (the data is on disk when the commit completes), one queue for both, in
// the order the app made them; a write is acknowledged only then. The
// games log is read back whole before the app starts and replayed into it;
// an ended game's events are then folded into one row.
// Storage that is full, blocked or failing is said once (say), and the app
// goes on; games' events are kept in order and tried again with the next.
// Chosen over localStorage and SQLite over OPFS by the kill test
// (bench/web/kill_test.js, bench/README.md).
"use strict";

// say(text): shows a line once on the page. Returns { store, games }.
function tockwiseStorage(say) {
  const store = {
    db: null,
    failed: false,
    queue: Promise.resolve(),
    writes: 0,      // handed over
    committed: 0,   // acknowledged by IndexedDB
    open() {
      return new Promise((resolve) => {
        let request;
        try {
          request = indexedDB.open("tockwise", 2);
        } catch (e) {
          resolve(null);
          return;
        }
        request.onupgradeneeded = () => {
          const db = request.result;
          if (!db.objectStoreNames.contains("prefs")) db.createObjectStore("prefs");
          if (!db.objectStoreNames.contains("games")) db.createObjectStore("games", { autoIncrement: true });
        };
        request.onsuccess = () => resolve(request.result);
        request.onerror = () => resolve(null);
        request.onblocked = () => resolve(null);
      }).then((db) => {
        this.db = db;
        if (!db) this.unavailable("blocked");
        return db;
      });
    },
    // Every row of one object store, in key order; [] when it cannot be read.
    // getAll and getAllKeys in one transaction (a cursor costs a task a row).
    rows(name) {
      if (!this.db) return Promise.resolve([]);
      return new Promise((resolve) => {
        let keys, values, tx;
        try {
          tx = this.db.transaction(name, "readonly");
          const os = tx.objectStore(name);
          os.getAllKeys().onsuccess = (e) => { keys = e.target.result; };
          os.getAll().onsuccess = (e) => { values = e.target.result; };
        } catch (e) {
          this.unavailable(e && e.name);
          resolve([]);
          return;
        }
        tx.oncomplete = () => resolve(keys.map((k, i) => [k, values[i]]));
        tx.onerror = tx.onabort = () => { this.unavailable(tx.error && tx.error.name); resolve([]); };
      });
    },
    readAll() {
      return this.rows("prefs").then((rows) => rows.map(([k, v]) => [String(k), String(v)]));
    },
    // One transaction of `name`, committed durably, after every write before it.
    // `fill(objectStore)` adds the writes; resolves true once committed.
    write(name, fill) {
      const done = this.queue.then(() => new Promise((resolve) => {
        if (!this.db) return resolve(false);
        let tx;
        try {
          tx = this.db.transaction(name, "readwrite", { durability: "strict" });
          fill(tx.objectStore(name));
        } catch (e) {
          this.unavailable(e && e.name);
          return resolve(false);
        }
        tx.oncomplete = () => resolve(true);
        tx.onerror = tx.onabort = () => { this.unavailable(tx.error && tx.error.name); resolve(false); };
      }));
      this.queue = done;
      return done;
    },
    put(key, value) {
      this.writes++;
      if (!this.db) return;
      this.write("prefs", (prefs) => prefs.put(value, key)).then((ok) => { if (ok) this.committed++; });
    },
    unavailable(reason) {
      this.failed = true;
      this.reason = reason === "QuotaExceededError" ? "full" : "blocked";
      say(reason === "QuotaExceededError"
        ? "This device's storage is full: settings and games are not being saved."
        : "Storage is blocked in this browser: settings and games are not being saved.");
    },
  };

  const games = {
    events: [],      // this page's, for the tests
    pending: [],     // handed over, not yet committed
    committed: 0,    // events acknowledged in this page
    trouble: "",
    onTrouble: () => {},  // told when events stop or start reaching the store
    onCommitted: () => {},  // told the events each commit acknowledged (the kill test's latency)
    add(event) {
      event.at = Date.now();
      this.events.push(event);
      this.pending.push(event);
      if (!store.db) return this.troubled();
      store.write("games", (log) => {
        this.writing = this.pending.slice();
        for (const e of this.writing) log.add(e);
      }).then((ok) => {
        const wrote = this.writing || [];
        this.writing = null;
        if (!ok) return this.troubled();
        // What the commit held is acknowledged; later events wait their own.
        this.pending.splice(0, wrote.length);
        this.committed += wrote.length;
        if (wrote.length) this.onCommitted(wrote);
        if (this.trouble && !this.pending.length) this.tell("");
      });
    },
    troubled() {
      this.tell(store.reason === "full" ? "this device's storage is full" : "storage is blocked in this browser");
    },
    tell(why) {
      if (why === this.trouble) return;
      this.trouble = why;
      this.onTrouble(why);
    },
    // The stored log, handed to the app in order: `to` has start, entry,
    // entries (a folded game's, at once), end and remove, as tw_web_game_* take them. Events from before games
    // carried their id belong to the last start before them. Then each
    // ended game whose events are apart is folded into one row (fold()).
    async replay(to) {
      const began = performance.now();
      let legacy = 0, maxId = 0;
      const rows = await store.rows("games");
      this.stored = rows.length;
      this.readMs = performance.now() - began;  // of replayMs, the reading
      const model = new Map();  // id -> what the log says of that game, and its rows' keys
      const of = (id) => {
        if (!model.has(id)) model.set(id, { keys: [], start: null, entries: [], end: null, removed: false, folded: 0 });
        return model.get(id);
      };
      const n = (v) => Number(v) || 0;
      const s = (v) => (typeof v === "string" ? v : "");
      for (const [, e] of rows) if (e && e.game > maxId) maxId = e.game;
      for (const [key, e] of rows) {
        if (!e || typeof e !== "object") continue;
        let id = e.game;
        if (!id) {
          if (e.event === "start") legacy = ++maxId;
          id = legacy;
        }
        if (!id) continue;
        const g = of(id);
        g.keys.push(key);
        if (e.event === "start" || e.event === "game") {
          g.start = [n(e.startedMs || e.at), s(e.type), s(e.control), s(e.white), s(e.black)];
          to.start(id, ...g.start);
        }
        if (e.event === "game") {
          g.folded++;
          g.entries = (Array.isArray(e.entries) ? e.entries : []).filter((x) => Array.isArray(x))
            .map((x) => [s(x[0]), ...x.slice(1, 11).map(n)]);
          to.entries(id, g.entries);
        } else if (e.event === "press" || e.event === "flag" || e.event === "correction") {
          const entry = [e.event, n(e.side), n(e.ply), n(e.usedMs), n(e.clockMs), n(e.addedMs), n(e.periods),
                         n(e.movesLeft), n(e.clockBeforeMs), n(e.movesBefore), n(e.movesAfter)];
          g.entries.push(entry);
          to.entry(id, ...entry);
        }
        if (e.event === "end" || (e.event === "game" && e.result)) {
          g.end = [s(e.result), s(e.reason)];
          to.end(id, ...g.end);
        } else if (e.event === "remove") {
          g.removed = true;
          to.remove(id);
        }
      }
      this.replayMs = performance.now() - began;  // bench/web/history_load.js reads it
      this.folded = this.fold(model, rows.map(([key]) => key));  // resolves once committed
      return rows.length;
    },
    // An ended game's events, one row a press, are folded into one row with
    // its entries as arrays (reading the log back is then many times
    // faster); a deleted game keeps only its deletion (its id stays taken).
    // One transaction, committed durably before any later write: the log
    // holds either the rows or the fold, never neither. A game not ended is
    // left as it is.
    fold(model, keys) {
      const drop = new Set(), add = [];
      for (const [id, g] of model) {
        if (g.removed) {
          for (const key of g.keys.slice(0, -1)) drop.add(key);  // the last row is its deletion
        } else if (g.end && g.start && !(g.folded === 1 && g.keys.length === 1)) {
          for (const key of g.keys) drop.add(key);
          const [startedMs, type, control, white, black] = g.start;
          add.push({ event: "game", game: id, startedMs, type, control, white, black, result: g.end[0], reason: g.end[1],
                     entries: g.entries });
        }
      }
      if (!drop.size && !add.length) return Promise.resolve(true);
      // Dropped as runs of neighbouring rows (a game's rows lie together):
      // one range a run, not a delete a row.
      const runs = [];
      for (let i = 0; i < keys.length; ++i) {
        if (!drop.has(keys[i])) continue;
        const from = keys[i];
        while (i + 1 < keys.length && drop.has(keys[i + 1])) ++i;
        runs.push(IDBKeyRange.bound(from, keys[i]));
      }
      return store.write("games", (log) => {
        for (const run of runs) log.delete(run);
        for (const row of add) log.add(row);
      });
    },
  };

  return { store, games };
}
