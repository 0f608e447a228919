// The running clocks' figures are painted on small canvases of their own
// laid over the screen's canvas, so a shown second leaves the big canvas
// alone, and of those only the figures that changed, and the page builds
// no frame of its own. What the browser composes must be, pixel for pixel, what the one
// canvas shows when the whole scene is painted on it: with a clock running,
// with a panel drawn over the clocks, after the screen turns; and
// the share's capture must see the layers too.
//   node layers.test.js SITE_DIR [SCREENSHOT_DIR]
"use strict";
const assert = require("node:assert/strict");
const { openApp } = require("./harness");

const site = process.argv[2];
const shots = process.argv[3] || ".";
const phone = { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
const turned = { width: 844, height: 390, deviceScaleFactor: 3, isMobile: true, hasTouch: true, isLandscape: true };

const pause = (ms) => new Promise((r) => setTimeout(r, ms));
const scene = async (app) => JSON.stringify(await app.refresh());

// Pixels of the composed page (the browser's own screenshot) that differ
// from the canvas with everything painted on it. Tried again when the
// scene changed between the two (a second went by).
async function composedAgainstOneCanvas(app) {
  for (let attempt = 0; attempt < 6; ++attempt) {
    const before = await scene(app);
    const frames = await app.frames();
    // The page's own controls (full screen, vibration) lie over the canvas
    // where it is clear: out of the picture for the comparison.
    const controls = (shown) => app.page.evaluate((on) => {
      const box = document.getElementById("page-controls");
      if (box) box.style.visibility = on ? "" : "hidden";
    }, shown);
    await controls(false);
    const shot = { data: await app.page.screenshot({ encoding: "base64" }) };
    await controls(true);
    const capture = await app.page.evaluate(() => {
      const { w, h, data } = window.tockwise.screenPixels();
      let hash = 0;
      for (let i = 0; i < data.length; i++) hash = (Math.imul(hash, 31) + data[i]) | 0;
      return { w, h, hash };
    });
    await app.page.evaluate(() => window.tockwise.useLayers(false));
    await app.waitFor(async () => (await app.frames()) > frames, "the whole repaint");
    const after = await scene(app);
    const result = await app.page.evaluate(async (png, captureHash) => {
      const image = await createImageBitmap(await (await fetch("data:image/png;base64," + png)).blob());
      const screen = document.getElementById("screen");
      const copy = new OffscreenCanvas(image.width, image.height).getContext("2d");
      copy.drawImage(image, 0, 0);
      const composed = copy.getImageData(0, 0, image.width, image.height).data;
      const alone = screen.getContext("2d").getImageData(0, 0, screen.width, screen.height).data;
      let differing = 0;
      let box = null;
      for (let i = 0; i < alone.length && composed.length === alone.length; i += 4) {
        if (composed[i] !== alone[i] || composed[i + 1] !== alone[i + 1] || composed[i + 2] !== alone[i + 2]) {
          const x = (i / 4) % screen.width, y = Math.floor(i / 4 / screen.width);
          box = box ? [Math.min(box[0], x), Math.min(box[1], y), Math.max(box[2], x), Math.max(box[3], y)] : [x, y, x, y];
          ++differing;
        }
      }
      let aloneHash = 0;
      for (let i = 0; i < alone.length; i++) aloneHash = (Math.imul(aloneHash, 31) + alone[i]) | 0;
      return { shot: [image.width, image.height], canvas: [screen.width, screen.height], differing, box,
               captureMatches: captureHash === aloneHash };
    }, shot.data, capture.hash);
    await app.page.evaluate(() => window.tockwise.useLayers(true));
    if (before === after && (await app.frames()) <= frames + 2) return result;
    await pause(200);
  }
  throw new Error("the scene kept changing between the screenshot and the repaint");
}

async function layered(app, what) {
  await app.waitFor(async () => (await app.page.evaluate(() => window.tockwise.layers())).length > 0,
                    `a layer over the running clock (${what})`, 6000);
}

(async () => {
  const app = await openApp(site, phone);
  try {
    await app.passNamePrompt("layer");
    await app.waitFor(() => app.find({ handler: "manager_mainMenu.tournamentClick" }), "the Tournament button");
    await app.tap({ handler: "manager_mainMenu.tournamentClick" });
    await app.waitFor(() => app.find({ handler: "tournamentSetting.preset9" }), "the presets");
    await app.tap({ handler: "tournamentSetting.preset9" });  // 30+0
    await app.tap({ handler: "manager_mainMenu.OnReadyClick" });
    await app.waitFor(() => app.find({ handler: "tournamentmanager.OnPlayer2Click" }) && !app.find({ name: "HouseAdOverlay" }),
                      "the game", 30000);
    await app.touch({ handler: "tournamentmanager.OnPlayer2Click" });  // White's clock runs

    // A running clock: after its first changes, the seconds go to a layer
    // only, and the big canvas is left as it is.
    await layered(app, "phone");
    const p0 = await app.page.evaluate(() => window.tockwise.pixels());
    const f0 = await app.frames();
    // Nor does a shown second make the page build a frame of its own (style,
    // layout, paint, a commit to its compositor): the layers send theirs to
    // the display, and the accessibility mirror's clock is an attribute no
    // style reads.
    await app.page.tracing.start({ categories: ["disabled-by-default-devtools.timeline", "cc"] });
    await pause(3200);
    const trace = JSON.parse(Buffer.from(await app.page.tracing.stop()).toString("utf8")).traceEvents;
    const renderer = trace.find((e) => e.name === "TracingStartedInBrowser").args.data.frames
      .find((f) => f.isInPrimaryMainFrame).processId;
    const pageFrames = trace.filter((e) => e.pid === renderer && e.name === "ProxyMain::BeginMainFrame").length;
    const p1 = await app.page.evaluate(() => window.tockwise.pixels());
    const ticks = (await app.frames()) - f0;
    assert.ok(p1.onLayers > p0.onLayers, "the seconds painted on a layer");
    // Only the figures that changed (the last one or two of "29:57") and their neighbours.
    const [layer] = await app.page.evaluate(() => window.tockwise.layers());
    assert.ok((p1.onLayers - p0.onLayers) / ticks < 0.75 * layer.w * layer.h,
              `${(p1.onLayers - p0.onLayers) / ticks} pixels a second of a ${layer.w} x ${layer.h} layer`);
    assert.equal(p1.all - p1.onLayers, p0.all - p0.onLayers, "the big canvas repainted while only a clock ticked");
    assert.equal(pageFrames, 0, `the page built ${pageFrames} frames over ${ticks} shown seconds`);
    let d = await composedAgainstOneCanvas(app);
    assert.deepEqual(d.shot, d.canvas);
    assert.equal(d.differing, 0, `running: ${d.differing} pixels differ, within ${d.box}`);
    assert.ok(d.captureMatches, "the capture is the composed screen");

    // Black's clock, then the restart's question: a panel drawn over the
    // clocks, a layer beneath it.
    await layered(app, "after the whole repaint");
    await app.touch({ handler: "tournamentmanager.OnPlayer1Click" });
    await pause(2500);
    await layered(app, "Black's clock");
    await app.refresh();
    await app.tap({ handler: "tournamentmanager.OnRestartClick" });
    await app.waitFor(() => app.find({ handler: "tournamentmanager.confirmationNoClick" }), "the restart's question");
    await pause(600);
    await app.shot(`${shots}/layers-question.png`);
    assert.ok((await app.page.evaluate(() => window.tockwise.layers())).length > 0, "a layer under the question");
    d = await composedAgainstOneCanvas(app);
    assert.equal(d.differing, 0, `the question: ${d.differing} pixels differ, within ${d.box}`);
    await app.tap({ handler: "tournamentmanager.confirmationNoClick" });
    // Running again, if the question paused the game.
    const shown = async () => JSON.stringify((await app.refresh()).map((i) => i.text));
    const before = await shown();
    await pause(1500);
    if ((await shown()) === before) await app.tap({ handler: "tournamentmanager.OnPauseClick" });

    // The screen turned: the layers go and come back where the clocks are now.
    await layered(app, "before the turn");
    await app.page.setViewport(turned);
    await pause(300);
    await layered(app, "turned");
    await app.shot(`${shots}/layers-turned.png`);
    d = await composedAgainstOneCanvas(app);
    assert.deepEqual(d.shot, [2532, 1170]);
    assert.equal(d.differing, 0, `turned: ${d.differing} pixels differ, within ${d.box}`);
    console.log("layers: the seconds on a layer only; composed page = one canvas running, under a panel, turned; capture too");
  } finally {
    await app.close();
  }
})().catch((e) => {
  console.error(e);
  process.exit(1);
});
