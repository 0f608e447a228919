// The page's own controls on a phone and a tablet, on the main menu (each
// game type) and during a tournament game: they cover no control of the
// menu, no player's half and no scene button and are named in Chrome's
// accessibility tree; each press of a player's button vibrates (the device's
// navigator.vibrate recorded) while the switch is on, two at once as two,
// none once it is off, and off stays off after a reload; the full-screen button (clicked, a user
// gesture) makes the page full screen, the canvas and the layout follow the
// page's size (a phone turned meanwhile), and leaving full screen brings the
// button back.
//   node page_controls.test.js SITE_DIR SHOTS_DIR
"use strict";
const assert = require("node:assert/strict");
const { openApp } = require("./harness");

const [site, shots = "."] = process.argv.slice(2);
const devices = [
  ["phone", { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true }],
  ["tablet", { width: 1024, height: 768, deviceScaleFactor: 2, isMobile: true, hasTouch: true, isLandscape: true }],
];

// Every call of navigator.vibrate, kept by the page of this load.
function recordVibrations() {
  window.vibrations = [];
  Object.defineProperty(Navigator.prototype, "vibrate", {
    configurable: true,
    value(pattern) { window.vibrations.push(pattern); return true; },
  });
}

const overlaps = (a, b) => a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;

async function controls(app) {
  return app.page.evaluate(() => {
    const box = document.getElementById("page-controls");
    const r = box.getBoundingClientRect();
    const vib = document.getElementById("vibration");
    return { shown: !box.hidden && r.width > 0, x: r.x, y: r.y, w: r.width, h: r.height,
             vibration: vib && vib.getAttribute("aria-pressed") };
  });
}

async function namedButtons(app) {
  const { nodes } = await app.cdp.send("Accessibility.getFullAXTree");
  return nodes.filter((n) => !n.ignored && n.role && /button/i.test(n.role.value)).map((n) => n.name && n.name.value);
}

// On the main menu, whichever game type is chosen (each lays the menu out
// anew): shown, clear of every control of the menu, named in the tree.
async function onMenu(app, device, dpr, shots) {
  await app.waitFor(async () => (await app.screen()) === "MainMenu", "the main menu", 20000);
  for (const type of ["eachMoveClick", "sameClick", "tournamentClick"]) {
    await app.waitFor(() => app.find({ handler: "manager_mainMenu." + type }), "the game type " + type);
    await app.tap({ handler: "manager_mainMenu." + type });
    await app.waitFor(async () => (await controls(app)).shown, `${device}: the page's controls on the menu (${type})`, 3000);
    const at = await controls(app);
    for (const i of (await app.refresh()).filter((i) => i.control && i.w > 0)) {
      const box = { x: i.x / dpr, y: i.y / dpr, w: i.w / dpr, h: i.h / dpr };
      assert.ok(!overlaps(at, box), `${device}, ${type}: the page's controls ${JSON.stringify(at)} cover ${i.name} ${JSON.stringify(box)}`);
    }
    assert.ok(at.w >= 2 * 24 && at.h >= 24, `${device}, ${type}: the page's controls are ${at.w} x ${at.h} CSS px`);
    const named = await namedButtons(app);
    for (const name of ["Full screen", "Vibration on each press"])
      assert.ok(named.includes(name), `${device}, ${type}: no button "${name}" in the tree: ${JSON.stringify(named)}`);
    if (type === "tournamentClick") await app.shot(`${shots}/${device}-page-controls-menu.png`);
    if (process.env.TOCKWISE_DEBUG) await app.shot(`${shots}/${device}-page-controls-menu-${type}.png`);
  }
}

async function toGame(app) {
  await app.waitFor(async () => (await app.screen()) === "MainMenu", "the main menu", 20000);
  await app.waitFor(() => app.find({ handler: "manager_mainMenu.tournamentClick" }), "the Tournament button");
  await app.tap({ handler: "manager_mainMenu.tournamentClick" });
  await app.tap({ handler: "manager_mainMenu.OnReadyClick" });
  await app.waitFor(() => app.find({ handler: "tournamentmanager.OnPlayer2Click" }) && !app.find({ name: "HouseAdOverlay" }) ||
                    app.find({ handler: "HouseAdOverlay.OnCloseClick" }), "the game or an advert", 15000);
  if (app.find({ name: "HouseAdOverlay" })) {
    await new Promise((r) => setTimeout(r, 600));
    await app.tap({ handler: "HouseAdOverlay.OnCloseClick" });
    await app.waitFor(() => !app.find({ name: "HouseAdOverlay" }), "the advert closed");
  }
  await app.waitFor(() => app.find({ handler: "tournamentmanager.OnPlayer2Click" }), "the players' buttons");
  await new Promise((r) => setTimeout(r, 300));
}

async function check(device, viewport) {
  const app = await openApp(site, viewport, { beforeLoad: (page) => page.evaluateOnNewDocument(recordVibrations) });
  const dpr = viewport.deviceScaleFactor;
  const vibrations = () => app.page.evaluate(() => window.vibrations.length);
  const touch = async (handler) => {
    await app.touch({ handler });
    await new Promise((r) => setTimeout(r, 300));
  };
  try {
    await app.waitFor(() => app.find({ name: "EditText" }), "the name prompt", 15000);
    assert.equal((await controls(app)).shown, false, `${device}: the page's controls over the launch screen`);
    await app.tap({ name: "EditText" });
    await app.page.keyboard.type("ola");
    await app.waitFor(() => app.find({ handler: "PreloadScript.onNextBtnNameClick" }), "the Next button");
    await app.tap({ handler: "PreloadScript.onNextBtnNameClick" });
    await onMenu(app, device, dpr, shots);
    await toGame(app);

    // Clear of every control of the game: the halves, the bar's buttons.
    const at = await controls(app);
    assert.ok(at.shown, `${device}: the page's controls are not shown in the game`);
    const items = await app.refresh();
    for (const i of items.filter((i) => i.control && i.w > 0)) {
      const box = { x: i.x / dpr, y: i.y / dpr, w: i.w / dpr, h: i.h / dpr };
      assert.ok(!overlaps(at, box), `${device}: the page's controls ${JSON.stringify(at)} cover ${i.name} ${JSON.stringify(box)}`);
    }
    const named = await namedButtons(app);
    for (const name of ["Full screen", "Vibration on each press"])
      assert.ok(named.includes(name), `${device}: no button "${name}" in the tree: ${JSON.stringify(named)}`);
    await app.shot(`${shots}/${device}-page-controls.png`);

    // A vibration for each press the game takes, none for the side not on move.
    assert.equal(at.vibration, "true");
    await touch("tournamentmanager.OnPlayer2Click");
    await touch("tournamentmanager.OnPlayer1Click");
    await touch("tournamentmanager.OnPlayer1Click");
    assert.equal(await vibrations(), 2, `${device}: presses vibrate`);
    assert.deepEqual(await app.page.evaluate(() => window.vibrations), [20, 20]);
    // Switched off: presses are still taken, without a vibration.
    await app.page.click("#vibration");
    assert.equal((await controls(app)).vibration, "false");
    await touch("tournamentmanager.OnPlayer2Click");
    assert.equal(await vibrations(), 2, `${device}: switched off, a press vibrated`);
    assert.equal((await app.games()).filter((e) => e.event === "press").length, 2, "the press after it counts");

    // Off stays off after a reload, from the preference store: localStorage
    // reaches the disk seconds late, so a killed browser can lose it (as
    // here, where it is cleared).
    await app.waitFor(() => app.page.evaluate(() => window.tockwise.store.committed === window.tockwise.store.writes),
                      "the switch's write committed");
    await app.page.evaluate(() => localStorage.clear());
    await app.reload();
    await toGame(app);
    assert.equal((await controls(app)).vibration, "false", `${device}: the switch came back on after a reload`);
    await touch("tournamentmanager.OnPlayer2Click");
    assert.equal(await vibrations(), 0, `${device}: after the reload a press vibrated`);

    // Full screen from the button; the canvas keeps the page's size; leaving brings the button back.
    await app.page.click("#fullscreen");
    await app.page.waitForFunction(() => !!document.fullscreenElement, { timeout: 5000 });
    await new Promise((r) => setTimeout(r, 300));
    assert.equal((await controls(app)).shown, false, `${device}: the controls stay over a full-screen game`);
    const fitted = () => app.page.evaluate(() => {
      const c = document.getElementById("screen");
      const r = c.getBoundingClientRect();
      return { css: [r.width, r.height], page: [innerWidth, innerHeight], pixels: [c.width, c.height],
               want: [Math.round(innerWidth * devicePixelRatio), Math.round(innerHeight * devicePixelRatio)] };
    });
    let f = await fitted();
    assert.deepEqual([f.css, f.pixels], [f.page, f.want], `${device}: full screen, the canvas ${JSON.stringify(f)}`);
    // Escape in full screen is the browser's way out of it, not the app's question to quit.
    await app.page.keyboard.press("Escape");
    await new Promise((r) => setTimeout(r, 400));
    const asked = (await app.refresh()).find((i) => /quit/i.test(i.text));
    assert.ok(!asked, `${device}: Escape in full screen asked "${asked && asked.text}"`);
    if (device === "phone") {
      // Turned on its side while full screen: the canvas and the app's layout take the new size.
      await app.page.setViewport({ ...viewport, width: viewport.height, height: viewport.width, isLandscape: true });
      await app.waitFor(async () => (await fitted()).pixels[0] === viewport.height * dpr, "the canvas turned", 3000);
      f = await fitted();
      assert.deepEqual([f.css, f.pixels], [f.page, f.want], `${device} turned: the canvas ${JSON.stringify(f)}`);
      // The layout follows at the next frame.
      await app.waitFor(() => {
        const white = app.find({ handler: "tournamentmanager.OnPlayer1Click" });
        const black = app.find({ handler: "tournamentmanager.OnPlayer2Click" });
        return white.x + white.w <= black.x && white.y === black.y && black.x + black.w <= viewport.height * dpr;
      }, "the halves side by side", 3000);
    }
    await app.page.evaluate(() => document.exitFullscreen());  // as Escape or the back gesture does
    await app.page.waitForFunction(() => !document.fullscreenElement, { timeout: 5000 });
    await app.waitFor(async () => (await controls(app)).shown, "the full-screen button back", 3000);
    f = await fitted();
    assert.deepEqual([f.css, f.pixels], [f.page, f.want], `${device}: after full screen, the canvas ${JSON.stringify(f)}`);
    assert.ok((await namedButtons(app)).includes("Full screen"), `${device}: the button is back in the tree`);

    // Both players at once, in one frame, sent latest first: the one on move
    // first by the timestamps, so the engine takes both, and each is felt,
    // in one pattern (a second call of vibrate cuts the first short).
    await app.page.click("#vibration");
    await app.refresh();
    const player = (n) => `tournamentmanager.OnPlayer${n}Click`;
    const onMove = app.find({ handler: player(1) }).interactable ? 1 : 2;
    const presses = async () => (await app.games()).filter((e) => e.event === "press").map((e) => e.side);
    const pressed = await presses();
    const both = Date.now() / 1000;
    await app.touches([{ handler: player(3 - onMove), at: both + 0.012 }, { handler: player(onMove), at: both }]);
    await app.waitFor(async () => (await presses()).length === pressed.length + 2, "both presses recorded", 3000);
    assert.deepEqual((await presses()).slice(pressed.length), [onMove, 3 - onMove], `${device}: the presses' order`);
    assert.deepEqual(await app.page.evaluate(() => window.vibrations), [[20, 60, 20]], `${device}: two presses at once felt`);
    console.log(`ok - ${device}: controls clear of the menu and the game and named, presses vibrate while on, ` +
                `off kept over a reload, full screen on and off, two presses at once felt as two`);
  } finally {
    await app.close();
  }
}

(async () => {
  for (const [device, viewport] of devices) await check(device, viewport);
})().catch((e) => {
  console.error("not ok - " + (e && e.stack ? e.stack : e));
  process.exit(1);
});
