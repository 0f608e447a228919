// The page's stores, in IndexedDB (database "tockwise"): the preferences,
// one row a key, and the games, an append-only log of the game record's
// events (start, each entry, end, a result given later, a deletion), each
// carrying its game's id. Every write is committed with strict durability
// (the data is on disk when the commit completes), one queue for both, in
// the order the app made them; a write is acknowledged only then. The
// games log is read back whole before the app starts and replayed into it.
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
    // end and remove, as tw_web_game_* take them. Events from before games
    // carried their id belong to the last start before them.
    async replay(to) {
      const began = performance.now();
      let legacy = 0, maxId = 0;
      const rows = await store.rows("games");
      this.stored = rows.length;
      this.readMs = performance.now() - began;  // of replayMs, the reading
      for (const [, e] of rows) if (e && e.game > maxId) maxId = e.game;
      for (const [, e] of rows) {
        if (!e || typeof e !== "object") continue;
        let id = e.game;
        if (!id) {
          if (e.event === "start") legacy = ++maxId;
          id = legacy;
        }
        if (!id) continue;
        const n = (v) => Number(v) || 0;
        const s = (v) => (typeof v === "string" ? v : "");
        if (e.event === "start") to.start(id, n(e.startedMs || e.at), s(e.type), s(e.control), s(e.white), s(e.black));
        else if (e.event === "press" || e.event === "flag" || e.event === "correction")
          to.entry(id, e.event, n(e.side), n(e.ply), n(e.usedMs), n(e.clockMs), n(e.addedMs), n(e.periods),
                   n(e.movesLeft), n(e.clockBeforeMs), n(e.movesBefore), n(e.movesAfter));
        else if (e.event === "end") to.end(id, s(e.result), s(e.reason));
        else if (e.event === "remove") to.remove(id);
      }
      this.replayMs = performance.now() - began;  // bench/web/history_load.js reads it
      return rows.length;
    },
  };

  return { store, games };
}
