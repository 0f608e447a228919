// The page's side of the offline app: registers the service worker (sw.js)
// that keeps the site's files. A new version that is waiting (or that
// finishes installing while the page is still at its start) is asked to
// take over, and the page loads again from it, before anyone has touched
// the app; once the app is in use a new version waits for the next start.
"use strict";

(function () {
  if (!("serviceWorker" in navigator)) return;
  const workers = navigator.serviceWorker;
  const hadController = !!workers.controller;
  const startedAt = performance.now();
  const startWindowMs = 3000;
  let touched = false;
  for (const type of ["pointerdown", "keydown"])
    window.addEventListener(type, () => { touched = true; }, { capture: true, once: true });
  const atStart = () => !touched && performance.now() - startedAt < startWindowMs;

  let reloading = false;
  workers.addEventListener("controllerchange", () => {
    // The first install takes this page without a reload; a new version
    // taking over (asked for below, at start) loads the page again.
    if (!hadController || reloading) return;
    reloading = true;
    location.reload();
  });

  // The worker refuses while another page of the app is open (it may be in
  // a game); a page that is closing may still count, and a worker that
  // agreed may still wait for the old one's last event, so ask until it
  // has taken over or the start is over.
  function askToTakeOver(registration) {
    const waiting = registration.waiting;
    if (!waiting || !hadController || reloading || !atStart()) return;
    const channel = new MessageChannel();
    channel.port1.onmessage = () => setTimeout(() => askToTakeOver(registration), 250);
    waiting.postMessage({ type: "take-over" }, [channel.port2]);
  }

  // Registered once the page has loaded (the app's first frame is then
  // near): the worker's install fetches every file of the site, which must
  // not compete with what the first frame waits for.
  const register = () => workers.register("sw.js").then((registration) => {
    askToTakeOver(registration);
    registration.addEventListener("updatefound", () => {
      const installing = registration.installing;
      if (!installing) return;
      installing.addEventListener("statechange", () => {
        if (installing.state === "installed") askToTakeOver(registration);
      });
    });
  }, (e) => console.warn("tockwise: no offline copy (" + e + ")"));
  if (document.readyState === "complete") register();
  else window.addEventListener("load", register, { once: true });

  // For tests and the curious: the version this page runs, as its worker says.
  window.tockwiseOfflineVersion = () => new Promise((resolve) => {
    if (!workers.controller) return resolve(null);
    const channel = new MessageChannel();
    channel.port1.onmessage = (e) => resolve(e.data);
    setTimeout(() => resolve(null), 1000);  // a worker being replaced answers nothing
    workers.controller.postMessage({ type: "version" }, [channel.port2]);
  });
})();
