// The service worker: everything the app needs, cached at install, so it
// starts and plays with no network. scripts/web writes the version (a hash
// of the site) and the file list below. A new version installs beside the
// running one and takes over only when no page of the old one is open
// (no skipWaiting): at the next start, never during a game.
"use strict";
const VERSION = "@VERSION@";
const FILES = [@FILES@];
const CACHE = "tockwise-" + VERSION;

self.addEventListener("install", (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES)));
});

self.addEventListener("activate", (event) => {
  event.waitUntil(caches.keys().then((names) =>
    Promise.all(names.filter((n) => n.startsWith("tockwise-") && n !== CACHE).map((n) => caches.delete(n)))));
});

self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET" || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(caches.open(CACHE).then((cache) =>
    cache.match(request, { ignoreSearch: true }).then((hit) => hit || fetch(request))));
});
