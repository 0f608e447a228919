// What the browser tests of the installed, offline app share: the built
// site served by web/tools/serve.js (stopped and started again at will, on
// the same port), Debian's chromium driven by puppeteer-core with a profile
// of its own (kept across launches when asked), and the page's own hooks
// (window.tockwise) to wait on.
"use strict";
const { spawn } = require("child_process");
const fs = require("fs");
const os = require("os");
const path = require("path");
const puppeteer = require("puppeteer-core");

const repo = path.resolve(__dirname, "../..");
// As run.sh runs each test: node TEST.js SITE_DIR SHOTS_DIR.
const builtSite = path.resolve(process.argv[2] || path.join(repo, "build/web/site"));
const screenshots = path.resolve(process.argv[3] || path.join(repo, "build/web/screenshots"));
const chromiumPath = process.env.CHROMIUM || "/usr/bin/chromium";

const phone = { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true, isLandscape: false };
const tablet = { width: 1024, height: 768, deviceScaleFactor: 2, isMobile: true, hasTouch: true, isLandscape: true };

// The site's server; stop() and start() again keep its port (the origin,
// and so the service worker and the stores, stay the same).
class Server {
  constructor(root = builtSite) {
    this.root = root;
    this.port = 0;
    this.child = null;
    this.sent = [];  // [path, body bytes] of each response (serve.js's log)
  }
  start() {
    return new Promise((resolve, reject) => {
      const child = spawn(process.execPath, [path.join(repo, "web/tools/serve.js"), this.root, String(this.port)],
                          { stdio: ["ignore", "pipe", "inherit"], env: { ...process.env, TOCKWISE_SERVE_LOG: "1" } });
      this.child = child;
      let out = "";
      child.stdout.on("data", (d) => {
        out += d;
        for (const [, file, bytes] of String(d).matchAll(/^sent (\S+) (\d+)/gm)) this.sent.push([file, Number(bytes)]);
        const m = /http:\/\/127\.0\.0\.1:(\d+)\//.exec(out);
        if (m) {
          this.port = Number(m[1]);
          resolve(this.url);
        }
      });
      child.on("exit", (code) => reject(new Error("the server stopped: " + code + " " + out)));
    });
  }
  get url() { return "http://127.0.0.1:" + this.port + "/"; }
  stop() {
    if (!this.child) return Promise.resolve();
    const child = this.child;
    this.child = null;
    return new Promise((resolve) => {
      child.removeAllListeners("exit");
      child.on("exit", () => resolve());
      child.kill("SIGTERM");
    });
  }
}

function tempDir(prefix) { return fs.mkdtempSync(path.join(os.tmpdir(), prefix)); }

// A headless chromium; `profile` keeps its data (the service worker, its
// cache, the stores) from one launch to the next.
async function launch({ profile = null, args = [] } = {}) {
  const userDataDir = profile || tempDir("tockwise-profile-");
  const browser = await puppeteer.launch({
    executablePath: chromiumPath,
    headless: true,
    userDataDir,
    args: ["--no-sandbox", "--no-first-run", "--no-default-browser-check", "--disable-gpu",
           "--autoplay-policy=no-user-gesture-required", ...args],
  });
  browser.userDataDir = userDataDir;
  return browser;
}

async function openPage(browser, url, viewport = phone) {
  const page = await browser.newPage();
  page.problems = [];
  page.on("pageerror", (e) => page.problems.push("page error: " + e.message));
  page.on("console", (m) => {
    if (m.type() === "error") page.problems.push("console: " + m.text());
    if (process.env.TOCKWISE_DEBUG) console.log("page:", m.text());
  });
  await page.setViewport(viewport);
  if (url) await page.goto(url, { waitUntil: "load" });
  return page;
}

// The app has started: its module runs and a first frame was drawn.
async function appStarted(page, timeout = 20000) {
  await page.waitForFunction(() => window.tockwiseFailed || (window.tockwise && window.tockwise.frames() > 0),
                             { timeout });
  const failed = await page.evaluate(() => window.tockwiseFailed || null);
  if (failed) throw new Error("the page says: " + failed);
}

// The service worker controls the page and holds the whole site.
async function offlineReady(page, timeout = 20000) {
  await page.waitForFunction(async () => {
    const reg = await navigator.serviceWorker.getRegistration();
    return !!(navigator.serviceWorker.controller && reg && reg.active && reg.active.state === "activated");
  }, { timeout, polling: 100 });
}

const screenName = (page) => page.evaluate(() => window.tockwise.screen());

async function waitForScreen(page, name, timeout = 15000) {
  await page.waitForFunction((n) => window.tockwise && window.tockwise.screen() === n, { timeout, polling: 50 }, name);
}

// Polls check() (which may throw while the page reloads) until it gives a truthy value.
async function until(check, { timeout = 15000, every = 100, what = "the condition" } = {}) {
  const end = Date.now() + timeout;
  let last = null;
  for (;;) {
    try {
      const value = await check();
      if (value) return value;
    } catch (e) {
      last = e;
    }
    if (Date.now() > end) throw new Error("timed out waiting for " + what + (last ? " (" + last.message + ")" : ""));
    await new Promise((r) => setTimeout(r, every));
  }
}

module.exports = { until, repo, builtSite, screenshots, phone, tablet, Server, tempDir, launch, openPage, appStarted, offlineReady,
                   screenName, waitForScreen };
