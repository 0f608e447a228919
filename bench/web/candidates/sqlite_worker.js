// SQLite's own wasm build (npm @sqlite.org/sqlite-wasm) in a worker, over
// OPFS: the candidate page's calls, one at a time. The database is WAL-less
// (OPFS VFSes do not do WAL) with synchronous=FULL; each write is one
// statement in autocommit, answered once SQLite returns.
"use strict";
importScripts("sqlite3.js");

const vfs = new URLSearchParams(location.search).get("vfs");
let db = null;
const ready = sqlite3InitModule({ print: () => {}, printErr: (line) => console.warn(line) }).then(async (sqlite3) => {
  if (vfs === "opfs-sahpool") {
    const pool = await sqlite3.installOpfsSAHPoolVfs({ name: "opfs-sahpool" });
    db = new pool.OpfsSAHPoolDb("/bench.db");
  } else {
    if (!sqlite3.oo1.OpfsDb) throw new Error("the opfs VFS is not there (no SharedArrayBuffer or OPFS)");
    db = new sqlite3.oo1.OpfsDb("/bench.db", "c");
  }
  db.exec("PRAGMA synchronous=FULL; CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY, value INTEGER);" +
          "CREATE TABLE IF NOT EXISTS games(id INTEGER PRIMARY KEY, n INTEGER, event TEXT)");
});

self.onmessage = async (e) => {
  const { id, what, n } = e.data;
  try {
    await ready;
    let result = null;
    if (what === "open") {
      const check = db.selectValue("PRAGMA integrity_check");
      if (check !== "ok") throw new Error("integrity_check: " + check);
      result = { pref: db.selectValue("SELECT value FROM prefs WHERE key = 'benchKill'") || 0,
                 events: db.selectValues("SELECT n FROM games ORDER BY id") };
    } else if (n % 2) {
      db.exec({ sql: "INSERT INTO games(n, event) VALUES (?, 'press')", bind: [n] });
    } else {
      db.exec({ sql: "INSERT INTO prefs(key, value) VALUES ('benchKill', ?) ON CONFLICT(key) DO UPDATE SET value = excluded.value", bind: [n] });
    }
    self.postMessage({ id, result });
  } catch (err) {
    self.postMessage({ id, error: String(err && err.message || err) });
  }
};
