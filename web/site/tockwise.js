// The page's glue: loads the app (tockwise-web.js and .wasm, the C++ app
// built for the browser), hands it the browser's events and does what its
// services ask (web/glue/library_tockwise.js calls `host`). Every screen,
// rule and text is the C++ app's; this file only draws what it is told,
// stores what it is given and reports what happened, with its time.
"use strict";

(function () {
  const canvas = document.getElementById("screen");
  const field = document.getElementById("field");
  const notice = document.getElementById("notice");
  let app = null;        // the module, once it runs
  let dpr = 1;

  // A plain message in place of the app: the page is never left blank.
  function fail(text) {
    const p = document.createElement("p");
    p.className = "message";
    p.setAttribute("role", "alert");
    p.textContent = text;
    document.body.replaceChildren(p);
    window.tockwiseFailed = text;
  }

  // Said once on screen, and the app goes on.
  const said = new Set();
  function say(text) {
    if (said.has(text)) return;
    said.add(text);
    notice.textContent = text;
    notice.hidden = false;
    setTimeout(() => { if (notice.textContent === text) notice.hidden = true; }, 8000);
  }

  // ---- One tab owns the clock and the stores (Web Locks): another tab of
  // the app says so and offers to take over; the tab taken from stops.
  let halted = false;
  function elsewhere(text) {
    return new Promise((resolve) => {
      const box = document.createElement("div");
      box.className = "message";
      box.id = "elsewhere";
      const p = document.createElement("p");
      p.textContent = text;
      const button = document.createElement("button");
      button.textContent = "Use it here";
      button.addEventListener("click", () => { box.remove(); resolve(); });
      box.append(p, button);
      document.body.appendChild(box);
      button.focus();
    });
  }
  const owner = {
    // Resolves true once this tab holds the lock; `steal` takes it from another tab.
    claim(steal) {
      if (!navigator.locks) return Promise.resolve(true);
      return new Promise((resolve) => {
        navigator.locks.request("tockwise-owner", steal ? { steal: true } : { ifAvailable: true }, (lock) => {
          resolve(!!lock);
          if (lock) return new Promise(() => {});  // held while the page lives
        }).catch(() => owner.taken());            // another tab took it
      });
    },
    async taken() {
      halted = true;
      clearTimeout(timer);
      awake.update();
      sound.stopMusic();
      await elsewhere("Tockwise is now open in another tab.");
      location.reload();
    },
  };

  // ---- The stores (storage.js): preferences and games, in IndexedDB.
  const { store, games } = tockwiseStorage(say);

  // ---- Sound: Web Audio, from the app's own samples, once a tap allows it.
  // A running AudioContext keeps an audio thread busy even in silence (about
  // 1 % of a core), so the sounds' context runs only while a clip plays, and
  // the music has a context of its own with half-second buffers (an eighth
  // of the thread's time at the default latency), running only while the
  // music plays; its start and stop may take that long.
  const sound = {
    ctx: null,       // clicks and beeps: low latency
    musicCtx: null,  // the music loop
    buffers: {},
    music: null,
    musicWanted: false,
    playing: 0,
    unlock() {
      if (this.ctx || !app) return;
      const AudioContext = window.AudioContext || window.webkitAudioContext;
      if (!AudioContext) return;
      // At the desktop mixer's rate: the clips hold nothing above 5 kHz, and
      // at half the device's rate the output thread does half the work.
      const context = (options) => {
        try {
          return new AudioContext({ ...options, sampleRate: 22050 });
        } catch (e) {
          return new AudioContext(options);  // a browser that cannot run at that rate
        }
      };
      this.ctx = context({ latencyHint: "interactive" });
      try {
        this.musicCtx = new AudioContext({ latencyHint: 0.5, sampleRate: this.ctx.sampleRate });
      } catch (e) {
        this.musicCtx = this.ctx;
      }
      for (const clip of ["click", "beep", "splash", "music"]) {
        const countPtr = app._malloc(4);
        const ptr = app.ccall("tw_web_sound_samples", "number", ["string", "number", "number"],
                              [clip, this.ctx.sampleRate, countPtr]);
        const n = app.HEAP32[countPtr >> 2];
        app._free(countPtr);
        const buffer = this.ctx.createBuffer(1, Math.max(n, 1), this.ctx.sampleRate);
        const data = buffer.getChannelData(0);
        const samples = app.HEAP16.subarray(ptr >> 1, (ptr >> 1) + n);
        for (let i = 0; i < n; i++) data[i] = samples[i] / 32768;
        this.buffers[clip] = buffer;
      }
      this.idle();
      if (this.musicWanted) this.play("music", 1);
    },
    // Each context suspended while it has nothing to play.
    idle() {
      if (this.playing === 0 && this.ctx !== this.musicCtx) this.ctx.suspend().catch(() => {});
      if (!this.music && this.playing === 0) this.musicCtx.suspend().catch(() => {});
    },
    play(clip, loop) {
      if (clip === "music") this.musicWanted = true;
      if (!this.ctx || !this.buffers[clip]) return;
      if (clip === "music" && this.music) return;
      const isMusic = clip === "music";
      const ctx = isMusic ? this.musicCtx : this.ctx;
      const source = ctx.createBufferSource();
      source.buffer = this.buffers[clip];
      source.loop = !!loop;
      source.connect(ctx.destination);
      if (!isMusic) {
        this.playing++;
        source.onended = () => { this.playing--; this.idle(); };
      }
      ctx.resume().catch(() => {});
      source.start();
      if (isMusic) this.music = source;
    },
    stopMusic() {
      this.musicWanted = false;
      if (this.music) this.music.stop();
      this.music = null;
      if (this.ctx) this.idle();
    },
  };

  // ---- The screen lock, held while a clock runs.
  const awake = {
    lock: null,
    update() {
      const want = app && !halted && app._tw_web_clock_running() && !document.hidden;
      if (want && !this.lock && navigator.wakeLock) {
        this.lock = "pending";
        navigator.wakeLock.request("screen").then((l) => {
          this.lock = l;
          l.addEventListener("release", () => { if (this.lock === l) this.lock = null; });
        }, () => { this.lock = null; });
      } else if (!want && this.lock && this.lock !== "pending") {
        this.lock.release();
        this.lock = null;
      }
    },
  };

  // ---- Frames: one timer for the next due frame.
  let timer = 0;
  function wake() {
    if (halted) return;
    app._tw_web_wake();
    if (splashUp) handOverSplash();
  }

  function frameAt(atUs) {
    clearTimeout(timer);
    timer = 0;
    if (halted) return;
    awake.update();
    if (atUs < 0) return;
    // Rounded up to the next whole ms and one more: a timer may fire a
    // fraction of a ms before the deadline, and a wake before it draws
    // nothing and costs a second timer.
    const delay = Math.max(0, Math.ceil(atUs / 1000 - performance.now()) + 1);
    timer = setTimeout(() => { timer = 0; wake(); }, delay);
  }

  // ---- Drawing: draw.js paints what the app says, where it says.
  let draw = null;

  const host = {
    storePut(key, value) { store.put(key, value); },
    record(json) { games.add(JSON.parse(json)); },
    play(clip, loop) { sound.play(clip, loop); },
    stopMusic() { sound.stopMusic(); },
    openUrl(url) { window.open(url, "_blank", "noopener"); },
    online() { return navigator.onLine !== false; },
    log(line) { console.debug("tockwise: " + line); },
    offerFile(name, bytes, subject, text) {
      const type = name.endsWith(".png") ? "image/png" : name.endsWith(".csv") ? "text/csv" : "application/octet-stream";
      const file = bytes ? new File([bytes], name, { type }) : null;
      const data = { title: subject, text };
      if (file) data.files = [file];
      if (navigator.share && (!navigator.canShare || navigator.canShare(data))) {
        navigator.share(data).catch(() => {});
        return;
      }
      if (!file) {
        say("This browser cannot share.");
        return;
      }
      const a = document.createElement("a");
      a.href = URL.createObjectURL(file);
      a.download = name;
      document.body.appendChild(a);
      a.click();
      a.remove();
      setTimeout(() => URL.revokeObjectURL(a.href), 10000);
      say("This browser cannot share files: " + name + " was downloaded instead.");
    },
    // An export (the review's CSV): the share sheet where the browser
    // shares files (a phone), else a download; said once it is known.
    handOver(name, bytes) {
      const type = name.endsWith(".csv") ? "text/csv" : name.endsWith(".pgn") ? "application/x-chess-pgn" : "application/octet-stream";
      let file;
      try {
        file = new File([bytes], name, { type });
      } catch (e) {
        return false;
      }
      const data = { files: [file], title: name };
      if (navigator.share && navigator.canShare && navigator.canShare(data)) {
        navigator.share(data).then(() => say(name + " was shared."), () => say(name + " was not shared."));
        return true;
      }
      const a = document.createElement("a");
      a.href = URL.createObjectURL(file);
      a.download = name;
      document.body.appendChild(a);
      a.click();
      a.remove();
      setTimeout(() => URL.revokeObjectURL(a.href), 10000);
      say("The browser was asked to download " + name + ".");
      return true;
    },
    frameAt,
    touchPress() { if (window.tockwisePage) window.tockwisePage.touchPress(); },
    textInput(on, x, y, w, h, text) {
      if (!on) {
        field.hidden = true;
        field.blur();
        return;
      }
      field.hidden = false;
      field.style.left = x / dpr + "px";
      field.style.top = y / dpr + "px";
      field.style.width = w / dpr + "px";
      field.style.height = h / dpr + "px";
      field.value = text;
      field.focus();
    },
  };

  // ---- Input. Pointer events of one frame are handed over together, in
  // the order of their timestamps (two players pressing at once). Their
  // times are their own timestamps, so the wait costs a press nothing.
  let pending = [];
  let flushQueued = false;
  function flush() {
    flushQueued = false;
    if (halted) pending = [];
    if (!pending.length) return;
    const events = pending.sort((a, b) => a.t - b.t);
    pending = [];
    for (const e of events) app._tw_web_pointer(e.kind, e.id, e.x, e.y, e.t);
    wake();
  }
  function pointer(kind) {
    return (e) => {
      e.preventDefault();
      if (kind === 0) sound.unlock();
      const r = canvas.getBoundingClientRect();
      pending.push({ kind, id: e.pointerId, x: Math.round((e.clientX - r.left) * dpr),
                     y: Math.round((e.clientY - r.top) * dpr), t: Math.round(e.timeStamp * 1000) });
      // Handed over at the second animation frame after the first: events
      // a frame's input may still be bringing are in by then.
      if (!flushQueued) {
        flushQueued = true;
        requestAnimationFrame(() => requestAnimationFrame(flush));
        setTimeout(flush, 100);  // a hidden page gets no animation frames
      }
    };
  }

  function key(down) {
    return (e) => {
      if (!app || halted || e.target === field) return;
      // In full screen Escape is the browser's way out of it: not the app's Back.
      if (e.code === "Escape" && document.fullscreenElement) return;
      if (down) sound.unlock();
      if (down && e.code === "F11") {
        e.preventDefault();
        if (document.fullscreenElement) document.exitFullscreen();
        else document.documentElement.requestFullscreen().catch(() => {});
        return;
      }
      const used = app.ccall("tw_web_key", "number", ["number", "string", "number", "number"],
                             [down ? 1 : 0, e.code, e.repeat ? 1 : 0, Math.round(e.timeStamp * 1000)]);
      if (used) e.preventDefault();
      wake();
    };
  }

  function size() {
    const wh = draw.resize();
    dpr = draw.dpr();
    return wh;
  }

  function listen() {
    for (const [type, kind] of [["pointerdown", 0], ["pointermove", 1], ["pointerup", 2], ["pointercancel", 3]])
      canvas.addEventListener(type, pointer(kind), { passive: false });
    canvas.addEventListener("contextmenu", (e) => e.preventDefault());
    document.addEventListener("touchmove", (e) => { if (e.target === canvas) e.preventDefault(); }, { passive: false });
    window.addEventListener("keydown", key(true));
    window.addEventListener("keyup", key(false));
    field.addEventListener("input", () => {
      app.ccall("tw_web_field_text", null, ["string"], [field.value]);
      wake();
    });
    window.addEventListener("resize", () => {
      const [w, h] = size();
      if (!halted) app._tw_web_resize(w, h);
    });
    document.addEventListener("visibilitychange", () => {
      if (halted) return;
      app._tw_web_focus(document.hidden ? 0 : 1);
      wake();
    });
    for (const type of ["online", "offline"]) window.addEventListener(type, () => { if (!halted) app._tw_web_poke(); });
  }

  // ---- Loading. The page shows the launch screen's logo panel as HTML
  // (#splash) until the canvas shows the app's first card, then fades it
  // out. The fonts'
  // Latin parts and the module are fetched together (index.html preloads
  // them); the first frame waits for both, so the app measures its texts in
  // its own font. The other scripts' parts follow the first frame; when they
  // come, the app measures and draws its texts again.
  const fontsWanted = () => Promise.all([document.fonts.load(draw.font(20, false)), document.fonts.load(draw.font(20, true))])
    .catch(() => { /* the fallback font measures and draws alike */ });
  const otherScripts = "\u0100\u0391\u0416\u05d0\u0627";  // one letter of each font part's scripts
  function fetchOtherFonts() {
    Promise.all([document.fonts.load(draw.font(20, false), otherScripts), document.fonts.load(draw.font(20, true), otherScripts)])
      .then(() => { if (!halted) app._tw_web_fonts_changed(); wake(); }, () => {});
  }
  // The splash stays until a frame shows something of the app's own (a text
  // or a control, by the mirror's description): the launch screen's first
  // frames are its bare background, its first card comes a second later.
  // It then fades out over the card (it is opaque), the two never mixed.
  let splashUp = true;
  function handOverSplash() {
    const mirror = window.tockwiseMirror;
    if (mirror && mirror.nodes().length === 0) return;
    hideSplash();
  }
  function hideSplash() {
    splashUp = false;
    const splash = document.getElementById("splash");
    if (!splash) return;
    splash.classList.add("gone");
    const remove = () => splash.remove();
    splash.addEventListener("transitionend", remove, { once: true });
    setTimeout(remove, 1000);  // no transition ran (a hidden page)
  }

  // The module's file (asked for by index.html). Compiled as it arrives when
  // the server says application/wasm, else from the whole file.
  let wasm = null;
  async function instantiate(imports) {
    const response = await wasm;
    if (!response.ok) throw new Error("tockwise-web.wasm: HTTP " + response.status);
    try {
      return await WebAssembly.instantiateStreaming(response.clone(), imports);
    } catch (e) {
      return WebAssembly.instantiate(await response.arrayBuffer(), imports);
    }
  }

  async function start() {
    if (typeof WebAssembly !== "object" || typeof WebAssembly.instantiate !== "function") {
      fail("Tockwise cannot run in this browser: it has no WebAssembly. Open the page in a current browser.");
      return;
    }
    draw = typeof tockwiseDraw === "function" ? tockwiseDraw(canvas) : null;
    if (!draw) {
      fail("Tockwise cannot run in this browser: its canvas is too old. Open the page in a current browser.");
      return;
    }
    Object.assign(host, draw.host);
    const fonts = fontsWanted();
    let module;
    try {
      module = await createTockwise({
        host,
        locateFile: (path) => path,
        instantiateWasm: (imports, receive) => {
          instantiate(imports).then((result) => receive(result.instance, result.module), (e) => {
            console.error("tockwise: loading the module failed:", e);
            fail("Tockwise could not load a file it needs (tockwise-web.wasm). Check the connection and reload the page.");
          });
          return {};
        },
        print: (line) => console.log(line),
        printErr: (line) => console.warn(line),
        onAbort: (what) => {
          console.error("tockwise: aborted:", what);
          if (app) fail("Tockwise stopped because of an error. Reload the page to start again.");
        },
      });
    } catch (e) {
      console.error("tockwise: loading the module failed:", e);
      fail("Tockwise could not load a file it needs (tockwise-web.wasm). Check the connection and reload the page.");
      return;
    }
    module.host = host;
    app = module;
    if (!(await owner.claim(false))) {
      await elsewhere("Tockwise is open in another tab.");
      await owner.claim(true);
    }
    await Promise.all([store.open(), fonts]);
    for (const [k, v] of await store.readAll()) {
      if (window.tockwisePage && window.tockwisePage.restore(k, v)) continue;  // the page's own
      app.ccall("tw_web_pref", null, ["string", "string"], [k, v]);
    }
    const S = "string", N = "number";
    await games.replay({
      start: (id, at, type, control, white, black) =>
        app.ccall("tw_web_game_start", null, [N, N, S, S, S, S], [id, at, type, control, white, black]),
      entry: (id, kind, ...numbers) =>
        app.ccall("tw_web_game_entry", null, [N, S, N, N, N, N, N, N, N, N, N, N], [id, kind, ...numbers]),
      entries: (id, list) => {
        // One call a game: its entries as rows of 11 doubles in the module's memory.
        const kinds = { press: 0, flag: 1, correction: 2 };
        const ptr = app._malloc(list.length * 11 * 8 || 8);
        const rows = app.HEAPF64.subarray(ptr >> 3, (ptr >> 3) + list.length * 11);
        list.forEach((e, i) => {
          rows[i * 11] = e[0] in kinds ? kinds[e[0]] : -1;
          for (let k = 1; k < 11; ++k) rows[i * 11 + k] = e[k];
        });
        app._tw_web_game_entries(id, ptr, list.length);
        app._free(ptr);
      },
      end: (id, result, reason) => app.ccall("tw_web_game_end", null, [N, S, S], [id, result, reason]),
      remove: (id) => app._tw_web_game_remove(id),
    });
    games.onTrouble = (why) => app.ccall("tw_web_games_trouble", null, [S], [why]);
    if (games.trouble) games.onTrouble(games.trouble);
    listen();
    const [w, h] = size();
    app._tw_web_start(w, h);
    performance.mark("tockwise-first-frame");
    handOverSplash();
    setTimeout(hideSplash, 3000);  // a first screen that shows no text
    fetchOtherFonts();
    // For the tests and a curious reader of the console.
    window.tockwise = {
      store, games,
      screen: () => app.UTF8ToString(app._tw_web_screen()),
      frames: () => app._tw_web_frames(),
      historyCount: () => app._tw_web_history_count(),
      describe: () => JSON.parse(app.UTF8ToString(app._tw_web_describe())),
      accessible: () => window.tockwiseMirror.nodes(),
      dpr: () => dpr,
      layers: () => draw.layers(),
      audio: () => ({ sounds: sound.ctx && sound.ctx.state, music: sound.musicCtx && sound.musicCtx.state }),
      // Everything on the one canvas (false) or the clocks' figures on layers.
      useLayers: (on) => { app._tw_web_layers(on ? 1 : 0); },
      pixels: () => ({ all: app._tw_web_pixels(0), onLayers: app._tw_web_pixels(1) }),
      screenPixels: () => {
        const [w, h] = [canvas.width, canvas.height];
        return { w, h, data: draw.screenPixels(w, h) };
      },
    };
  }

  // The module and its script, asked for by index.html once the splash
  // shows; a missing file is said on the page.
  window.tockwiseLoading.then(({ wasm: file, script }) => {
    wasm = file;
    script.then(() => start().catch((e) => fail("Tockwise failed to start: " + e)),
                () => fail("Tockwise could not load a file it needs (tockwise-web.js). Check the connection and reload the page."));
  });
})();
