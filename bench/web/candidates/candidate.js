// One candidate for the app's stores, chosen by ?store=: the workload of the
// kill test (bench/web/store_candidates.js) on it. Each write n is either
// the preference "benchKill" set to n (even n) or one event appended to the
// games log (odd n), one after another, each acknowledged only when the
// candidate says it is durable:
//   idb            IndexedDB, a transaction a write, durability "strict" (the app's)
//   localstorage   localStorage.setItem (it returns once the value is set)
//   sqlite-opfs    SQLite's wasm build in a worker over OPFS ("opfs" VFS), synchronous=FULL
//   sqlite-sahpool the same over the "opfs-sahpool" VFS
// window.bench: open() reads back {pref, events}, start(from) writes from n = from + 1 on.
"use strict";

const kind = new URLSearchParams(location.search).get("store");
const state = document.getElementById("state");

function idbStore() {
  let db = null;
  return {
    open: () => new Promise((resolve, reject) => {
      const r = indexedDB.open("bench", 1);
      r.onupgradeneeded = () => {
        r.result.createObjectStore("prefs");
        r.result.createObjectStore("games", { autoIncrement: true });
      };
      r.onerror = () => reject(r.error);
      r.onsuccess = () => {
        db = r.result;
        const tx = db.transaction(["prefs", "games"]);
        const out = { pref: 0, events: [] };
        tx.objectStore("prefs").get("benchKill").onsuccess = (e) => { out.pref = e.target.result || 0; };
        tx.objectStore("games").getAll().onsuccess = (e) => { out.events = e.target.result.map((v) => v.n); };
        tx.oncomplete = () => resolve(out);
        tx.onerror = () => reject(tx.error);
      };
    }),
    write: (n) => new Promise((resolve, reject) => {
      const name = n % 2 ? "games" : "prefs";
      const tx = db.transaction(name, "readwrite", { durability: "strict" });
      if (n % 2) tx.objectStore("games").add({ n, event: "press", side: 1, ply: n, usedMs: 1234, clockMs: 5678, at: Date.now() });
      else tx.objectStore("prefs").put(n, "benchKill");
      tx.oncomplete = () => resolve();
      tx.onerror = tx.onabort = () => reject(tx.error);
    }),
  };
}

function localStore() {
  return {
    open: async () => {
      const events = [];
      for (let i = 0; i < localStorage.length; ++i) {
        const key = localStorage.key(i);
        if (key.startsWith("game:")) events.push(JSON.parse(localStorage.getItem(key)).n);
      }
      return { pref: Number(localStorage.getItem("benchKill") || 0), events };
    },
    write: async (n) => {
      if (n % 2) localStorage.setItem("game:" + n, JSON.stringify({ n, event: "press", side: 1, ply: n, usedMs: 1234, clockMs: 5678, at: Date.now() }));
      else localStorage.setItem("benchKill", String(n));
    },
  };
}

// The worker runs SQLite (OPFS's synchronous access is for workers only); calls by id.
function sqliteStore(vfs) {
  const worker = new Worker("sqlite_worker.js?vfs=" + vfs);
  const waiting = new Map();
  let next = 0;
  worker.onmessage = (e) => {
    const w = waiting.get(e.data.id);
    waiting.delete(e.data.id);
    if (e.data.error) w.reject(new Error(e.data.error));
    else w.resolve(e.data.result);
  };
  worker.onerror = (e) => { for (const w of waiting.values()) w.reject(new Error(e.message || "worker failed")); waiting.clear(); };
  const call = (what, n) => new Promise((resolve, reject) => {
    const id = ++next;
    waiting.set(id, { resolve, reject });
    worker.postMessage({ id, what, n });
  });
  return { open: () => call("open"), write: (n) => call("write", n) };
}

const store = kind === "idb" ? idbStore() : kind === "localstorage" ? localStore()
  : kind === "sqlite-opfs" ? sqliteStore("opfs") : kind === "sqlite-sahpool" ? sqliteStore("opfs-sahpool") : null;

window.bench = {
  acked: 0,
  latencies: [],
  failed: null,
  async open() {
    try {
      const back = await store.open();
      state.textContent = "open";
      return back;
    } catch (e) {
      this.failed = String(e && e.message || e);
      state.textContent = "failed: " + this.failed;
      return null;
    }
  },
  start(from) {
    this.acked = from;
    const one = async (n) => {
      const t = performance.now();
      try {
        await store.write(n);
      } catch (e) {
        this.failed = String(e && e.message || e);
        return;
      }
      this.latencies.push(performance.now() - t);
      this.acked = n;
      setTimeout(() => one(n + 1), 2);
    };
    one(from + 1);
  },
};
