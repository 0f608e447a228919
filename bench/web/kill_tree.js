// SIGKILLs a browser and every process it started (renderers, the GPU
// process, the storage and network services) in one pass, so no part of it
// outlives the others to finish a write: a browser killed as a whole.
"use strict";
const { execFileSync } = require("child_process");

function killTree(pid) {
  const children = new Map();
  for (const line of execFileSync("ps", ["-eo", "pid=,ppid="], { encoding: "utf8" }).split("\n")) {
    const [p, pp] = line.trim().split(/\s+/).map(Number);
    if (!p) continue;
    if (!children.has(pp)) children.set(pp, []);
    children.get(pp).push(p);
  }
  const all = [];
  const walk = (p) => { all.push(p); for (const c of children.get(p) || []) walk(c); };
  walk(pid);
  for (const p of all) {
    try { process.kill(p, "SIGKILL"); } catch (e) { /* gone already */ }
  }
  return all.length;
}

module.exports = { killTree };
