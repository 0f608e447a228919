// The service worker: keeps every file of one version of the site in a cache
// of its own and answers the page from it, so the app starts and plays with
// no network. A new version installs beside the running one and waits; it
// takes over only when a page starts with no other page of the app open
// (offline.js asks it to), so a game in progress never changes version.
// The build (web/tools/offline_files.js) fills in VERSION and FILES.
"use strict";

const VERSION = "unbuilt";
const FILES = [];
const CACHE = "tockwise-" + VERSION;

self.addEventListener("install", (event) => {
  // Straight from the server, past the HTTP cache: the files of one version together.
  event.waitUntil(caches.open(CACHE).then((cache) =>
    cache.addAll(FILES.map((file) => new Request(file, { cache: "no-cache" })))));
});

self.addEventListener("activate", (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((n) => n.startsWith("tockwise-") && n !== CACHE)
      .map((n) => caches.delete(n))))
    .then(() => self.clients.claim()));
});

self.addEventListener("message", (event) => {
  const data = event.data || {};
  if (data.type === "version" && event.ports[0]) {
    event.ports[0].postMessage(VERSION);
  } else if (data.type === "take-over") {
    // Only the page that asks may be open: another page may be in a game.
    // The answer says whether this version now takes over.
    event.waitUntil(self.clients.matchAll({ type: "window", includeUncontrolled: true }).then((pages) => {
      const alone = pages.length <= 1;
      if (event.ports[0]) event.ports[0].postMessage(alone);
      return alone ? self.skipWaiting() : undefined;
    }));
  }
});

self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET" || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith((async () => {
    const cache = await caches.open(CACHE);
    const key = request.mode === "navigate" ? "index.html" : request;
    const hit = await cache.match(key, { ignoreSearch: true });
    if (hit) return hit;
    return fetch(request);
  })());
});
