// The page's own controls, beside the app rather than in it, so that the
// app's screens stay what they are on every platform: a full-screen button
// (the Fullscreen API; F11 does the same) and, where the device can
// vibrate, the switch for the short vibration each press of a player's
// button gives (kept in the preference store). They sit where the app's
// description says they are clear of every player's half, scene button and
// text (src/backends/web/control_spot.h): a corner, else a place along an
// edge, drawn smaller where only a smaller place is clear (a phone's main
// menu). They are hidden on the launch screen, while the page is full
// screen or when nothing is clear; leaving full screen (Escape, the back
// gesture) brings them back.
"use strict";

(function () {
  const size = 40;  // CSS px, each button
  const gap = 8;
  const vibrationKey = "tockwise-vibration";
  const pulse = 20, pause = 60;  // ms: a press felt, the break between two
  let pulses = 0;                // presses taken in this task, to be felt
  const canVibrate = typeof navigator.vibrate === "function";
  const canFullscreen = !!(document.fullscreenEnabled || document.webkitFullscreenEnabled);
  const svg = (body) => `<svg viewBox="0 0 24 24" width="22" height="22" aria-hidden="true" focusable="false">${body}</svg>`;
  const icons = {
    fullscreen: svg('<path d="M4 9V4h5M15 4h5v5M20 15v5h-5M9 20H4v-5" fill="none" stroke="currentColor" stroke-width="2.4" stroke-linecap="round" stroke-linejoin="round"/>'),
    vibration: svg('<rect x="8" y="4" width="8" height="16" rx="1.8" fill="none" stroke="currentColor" stroke-width="2.2"/>' +
                   '<path d="M4.5 8v8M19.5 8v8M2 10.5v3M22 10.5v3" stroke="currentColor" stroke-width="2" stroke-linecap="round"/>'),
    slash: '<path d="M3.5 3.5l17 17" stroke="currentColor" stroke-width="2.4" stroke-linecap="round"/>',
  };

  let module = null;
  let told = null;    // the size last told to the app, "w x h" in device px
  let free = null;    // where the app says they may sit (device px)

  // localStorage gives the switch at once; it reaches the disk only seconds
  // after a write, so the setting is kept in the preference store too
  // (IndexedDB, each write committed), which has the last word at start.
  let vibrating = (() => {
    try {
      return localStorage.getItem(vibrationKey) !== "off";
    } catch (e) {
      return true;
    }
  })();
  function vibrationOn() { return vibrating; }
  function setVibration(on) {
    vibrating = on;
    try {
      localStorage.setItem(vibrationKey, on ? "on" : "off");
    } catch (e) { /* the preference store still keeps it */ }
    if (window.tockwise && window.tockwise.store) window.tockwise.store.put(vibrationKey, on ? "on" : "off");
    showVibration(on);
  }

  function isFullscreen() { return !!(document.fullscreenElement || document.webkitFullscreenElement); }
  function enterFullscreen() {
    const el = document.documentElement;
    const request = el.requestFullscreen ? el.requestFullscreen({ navigationUI: "hide" })
      : el.webkitRequestFullscreen ? el.webkitRequestFullscreen() : null;
    if (request && request.catch) request.catch(() => {});
  }
  function toggleFullscreen() {
    if (!isFullscreen()) return enterFullscreen();
    const leave = document.exitFullscreen ? document.exitFullscreen() : document.webkitExitFullscreen && document.webkitExitFullscreen();
    if (leave && leave.catch) leave.catch(() => {});
  }

  const box = document.createElement("div");
  box.id = "page-controls";
  box.hidden = true;
  const buttons = [];
  function button(id, label, icon, onClick) {
    const b = document.createElement("button");
    b.type = "button";
    b.id = id;
    b.setAttribute("aria-label", label);
    b.innerHTML = icon;
    b.addEventListener("click", onClick);
    buttons.push(b);
    box.append(b);
    return b;
  }
  const fullscreen = canFullscreen ? button("fullscreen", "Full screen", icons.fullscreen, enterFullscreen) : null;
  const vibration = canVibrate
    ? button("vibration", "Vibration on each press", icons.vibration, () => setVibration(!vibrationOn())) : null;
  function showVibration(on) {
    if (!vibration) return;
    vibration.setAttribute("aria-pressed", on ? "true" : "false");
    vibration.innerHTML = on ? icons.vibration : icons.vibration.replace("</svg>", icons.slash + "</svg>");
  }
  showVibration(vibrationOn());

  // The size the app keeps a corner clear for: none while full screen.
  function wanted() {
    if (!buttons.length || isFullscreen()) return [0, 0];
    const dpr = window.devicePixelRatio || 1;
    return [Math.round((buttons.length * size + (buttons.length - 1) * gap) * dpr), Math.round(size * dpr)];
  }
  function tell() {
    if (!module) return;
    const [w, h] = wanted();
    if (told === w + "x" + h) return;
    told = w + "x" + h;
    module._tw_web_page_controls(w, h);
  }
  // The launch screen (the splash, the first-run prompt) is the app's own
  // picture, as the page's HTML splash before it shows it: nothing over it.
  function launching() { return !module || module.UTF8ToString(module._tw_web_screen()) === "Launch"; }
  function show() {
    if (!free || isFullscreen() || launching()) {
      box.hidden = true;
      return;
    }
    const dpr = window.devicePixelRatio || 1;
    box.style.left = free.x / dpr + "px";
    box.style.top = free.y / dpr + "px";
    // The size the place has, against the one asked for.
    box.style.setProperty("--scale", String(Math.min(1, free.h / Math.round(size * dpr))));
    box.hidden = false;
  }

  document.addEventListener("DOMContentLoaded", () => document.body.append(box));
  for (const type of ["fullscreenchange", "webkitfullscreenchange"]) {
    document.addEventListener(type, () => {
      show();
      // The canvas follows the size the page has now, whichever came first:
      // the browser's resize or this.
      window.dispatchEvent(new Event("resize"));
      tell();
    });
  }
  window.addEventListener("resize", () => { told = null; tell(); });

  window.tockwisePage = {
    // The app's description came with the clear corner (or none); `app` is the module.
    place(corner, app) {
      if (app) module = app;
      free = corner;
      show();
      tell();
    },
    // A player's press taken from a touch. Presses taken in one frame (both
    // players at once) are felt one after the other, in one pattern: each
    // call of vibrate cuts short the one before it.
    touchPress() {
      if (!canVibrate || !vibrationOn()) return;
      if (pulses++ > 0) return;
      queueMicrotask(() => {
        const n = pulses;
        pulses = 0;
        navigator.vibrate(n === 1 ? pulse : Array.from({ length: 2 * n - 1 }, (_, i) => (i % 2 ? pause : pulse)));
      });
    },
    fullscreen: toggleFullscreen,
    // The page's own settings, as the preference store read them back.
    restore(key, value) {
      if (key !== vibrationKey) return false;
      vibrating = value !== "off";
      try {
        localStorage.setItem(vibrationKey, value);
      } catch (e) { /* read from the store again next time */ }
      showVibration(vibrating);
      return true;
    },
  };
})();
