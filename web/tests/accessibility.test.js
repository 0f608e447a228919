// The accessibility mirror against Chrome's own accessibility tree
// (Accessibility.getFullAXTree): on each screen of a first run, the menu and
// a tournament game, every button a tap could reach has a named button
// element, the clocks' figures are there as text, and each side's low-time
// warning and the flag are said once in the polite live region.   node accessibility.test.js SITE_DIR SHOTS_DIR
"use strict";
const assert = require("node:assert/strict");
const { openApp } = require("./harness");

const [site] = process.argv.slice(2);
const phone = { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true };

const squeeze = (s) => s.replace(/\s+/g, " ").trim();

async function axTree(app) {
  const { nodes } = await app.cdp.send("Accessibility.getFullAXTree");
  const out = [];
  for (const n of nodes.filter((n) => !n.ignored)) {
    const node = { role: n.role && n.role.value, name: (n.name && n.name.value) || "", box: null };
    if (node.role === "button" && n.backendDOMNodeId) {
      const { model } = await app.cdp.send("DOM.getBoxModel", { backendNodeId: n.backendDOMNodeId }).catch(() => ({}));
      if (model) node.box = { x: model.border[0], y: model.border[1], w: model.width, h: model.height };
    }
    out.push(node);
  }
  return out;
}

// The buttons a tap reaches, from the app's own description of the canvas:
// a button whose box's centre is topmost among the controls drawn there.
function reachableButtons(items) {
  return items.filter((i) => i.control === i.id && i.interactable && i.w > 0 && i.h > 0)
    .filter((b) => {
      const cx = b.x + Math.floor(b.w / 2), cy = b.y + Math.floor(b.h / 2);
      const top = items.filter((i) => i.blocks && cx >= i.x && cy >= i.y && cx < i.x + i.w && cy < i.y + i.h).pop();
      return top && top.control === b.id;
    });
}

async function checkScreen(app, what) {
  await new Promise((r) => setTimeout(r, 300));
  const items = await app.refresh();
  const mirror = await app.page.evaluate(() => window.tockwiseMirror.nodes());
  const ax = await axTree(app);
  const axButtons = ax.filter((n) => n.role === "button");
  const wanted = reachableButtons(items);
  assert.ok(wanted.length > 0, what + ": no button found on the canvas");
  const dpr = phone.deviceScaleFactor;
  for (const b of wanted) {
    // The app's own description of what a tap reaches agrees with the canvas's.
    const node = mirror.find((n) => n.id === b.id);
    assert.ok(node && node.label.trim().length > 0, `${what}: ${b.name} (${b.handlers}) is not described`);
    // A named button element lies where the canvas draws it.
    const cx = (b.x + b.w / 2) / dpr, cy = (b.y + b.h / 2) / dpr;
    const over = axButtons.filter((n) => n.box && cx >= n.box.x && cy >= n.box.y && cx <= n.box.x + n.box.w && cy <= n.box.y + n.box.h);
    assert.ok(over.some((n) => n.name.trim().length > 0),
              `${what}: no named button element over ${b.name} (${b.handlers}); there: ${JSON.stringify(over)}`);
  }
  // Every text the canvas shows is text in the tree.
  for (const t of items.filter((i) => !i.control && i.text && i.text.trim())) {
    const text = squeeze(t.text);
    assert.ok(ax.some((n) => squeeze(n.name).includes(text)), `${what}: the text "${t.text}" is not in the tree`);
  }
  return { items, ax };
}

(async () => {
  const app = await openApp(site, phone);
  try {
    await app.waitFor(() => app.find({ name: "EditText" }), "the name prompt", 15000);
    await checkScreen(app, "first run");
    await app.tap({ name: "EditText" });
    await app.page.keyboard.type("ola");
    await app.waitFor(() => app.find({ handler: "PreloadScript.onNextBtnNameClick" }), "the Next button");
    await app.tap({ handler: "PreloadScript.onNextBtnNameClick" });
    await app.waitFor(async () => (await app.screen()) === "MainMenu", "the main menu");
    await checkScreen(app, "main menu");
    await app.waitFor(() => app.find({ handler: "manager_mainMenu.tournamentClick" }), "the Tournament button");
    // A screen reader's activation of the mirrored button is a tap on it.
    const activated = await app.page.evaluate(() => {
      const b = [...document.querySelectorAll("#mirror button")].find((e) => e.getAttribute("aria-label") === "Tournament");
      if (b) b.click();
      return !!b;
    });
    assert.ok(activated, "no mirrored Tournament button");
    await app.waitFor(() => app.find({ handler: "tournamentSetting.preset2" }), "the presets");
    await checkScreen(app, "tournament presets");

    // A game of 12 s a side: its clocks as text; each side's fall below the
    // 10 s low-time warning said once in the polite live region (not again
    // each second, nor when White comes back on move still low), then the flag.
    await app.setPref("timeControl", "s:12");
    await app.reload();
    await app.page.evaluate(() => {
      window.liveSaid = [];
      const live = document.querySelector("[aria-live=polite]");
      new MutationObserver(() => { if (live.textContent) window.liveSaid.push(live.textContent); })
        .observe(live, { childList: true, characterData: true, subtree: true });
    });
    const said = () => app.page.evaluate(() => window.liveSaid);
    await app.waitFor(async () => (await app.screen()) === "MainMenu", "the main menu after the reload", 20000);
    await app.waitFor(() => app.find({ handler: "manager_mainMenu.tournamentClick" }), "the Tournament button");
    await app.tap({ handler: "manager_mainMenu.tournamentClick" });
    await app.tap({ handler: "manager_mainMenu.OnReadyClick" });
    await app.waitFor(() => app.find({ handler: "tournamentmanager.OnPlayer2Click" }) || app.find({ name: "HouseAdOverlay" }),
                      "the game or an advert", 15000);
    if (app.find({ name: "HouseAdOverlay" })) {
      await checkScreen(app, "house advert");
      await app.waitFor(() => app.find({ handler: "tournamentmanager.OnPlayer2Click" }) && !app.find({ name: "HouseAdOverlay" }) ||
                        (app.find({ name: "HouseAdOverlay" }) && app.find({ handler: "HouseAdOverlay.close" })), "the advert's close", 15000);
    }
    const { ax } = await checkScreen(app, "tournament game");
    assert.ok(ax.some((n) => /\b0:12\b/.test(n.name)), "no clock figures in the tree: " +
              JSON.stringify(ax.filter((n) => n.role === "StaticText").map((n) => n.name)));
    const live = await app.page.evaluate(() => document.querySelector("[aria-live=polite]").textContent);
    assert.equal(live, "", "nothing said before the game runs");
    await app.touch({ handler: "tournamentmanager.OnPlayer2Click" });
    await app.waitFor(async () => (await said()).length === 1, "White's low-time warning", 5000);
    const [warnWhite] = await said();
    assert.match(warnWhite, /^.+ has under 10 seconds$/);
    // Meanwhile the mirror is written only where the scene changed: White's
    // button, whose clock shows tenths now; nothing rebuilt or reordered.
    await app.page.evaluate(() => {
      const root = document.getElementById("mirror");
      window.mirrorWrites = { touched: new Set(), rebuilt: 0, count: 0 };
      new MutationObserver((list) => {
        for (const m of list) {
          window.mirrorWrites.count++;
          if (m.target === root) window.mirrorWrites.rebuilt++;
          else window.mirrorWrites.touched.add(m.target.nodeType === 1 ? m.target : m.target.parentElement);
        }
      }).observe(root, { subtree: true, childList: true, attributes: true, characterData: true });
    });
    await new Promise((r) => setTimeout(r, 2500));
    assert.deepEqual(await said(), [warnWhite], "said once, not each second");
    const writes = await app.page.evaluate(() => ({
      count: window.mirrorWrites.count, rebuilt: window.mirrorWrites.rebuilt,
      touched: [...window.mirrorWrites.touched].map((e) => e.getAttribute("aria-label") || e.textContent),
    }));
    assert.ok(writes.count > 0 && writes.rebuilt === 0 && writes.touched.length === 1 && /White/.test(writes.touched[0]),
              "the mirror's writes with White's clock running: " + JSON.stringify(writes));
    await app.touch({ handler: "tournamentmanager.OnPlayer1Click" });
    await app.waitFor(async () => (await said()).length === 2, "Black's low-time warning", 5000);
    const warnBlack = (await said())[1];
    assert.match(warnBlack, /^.+ has under 10 seconds$/);
    assert.notEqual(warnBlack, warnWhite);
    await app.touch({ handler: "tournamentmanager.OnPlayer2Click" });
    await app.waitFor(async () => (await app.refresh()).some((i) => i.name === "Message" && i.text), "the flag", 12000);
    await app.waitFor(async () => (await said()).length === 3, "the flag said", 3000);
    const flagText = (await app.refresh()).find((i) => i.name === "Message" && i.text);
    assert.deepEqual(await said(), [warnWhite, warnBlack, flagText.text],
                     "White back on move still low is not warned again; the flag is said");
    assert.ok((await axTree(app)).some((n) => n.role === "status"), "the live region is in the tree");
    await checkScreen(app, "after the flag");
    console.log("ok - every reachable button named, the clocks as text, each low-time warning and the flag said once");
  } finally {
    await app.close();
  }
})().catch((e) => {
  console.error("not ok - " + (e && e.stack ? e.stack : e));
  process.exit(1);
});
