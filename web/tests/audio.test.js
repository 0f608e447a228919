// Web Audio keeps a thread of the page busy while a context runs, even in
// silence, so each of the app's two contexts (the sounds', the music's) runs
// only while it has something to play: the music's while the music is on,
// the sounds' while a click or a beep sounds.
//   node audio.test.js SITE_DIR
"use strict";
const assert = require("node:assert/strict");
const { openApp } = require("./harness");

const site = process.argv[2];
const phone = { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
const pause = (ms) => new Promise((r) => setTimeout(r, ms));

(async () => {
  const app = await openApp(site, phone);
  try {
    const audio = () => app.page.evaluate(() => window.tockwise.audio());
    await app.passNamePrompt("audio");  // the first tap lets the page play
    await app.waitFor(() => app.find({ handler: "OnMusicSwitch" }), "the music switch");
    await app.waitFor(async () => (await audio()).music === "running", "the music playing");
    await pause(1500);  // the taps' clicks are over
    assert.equal((await audio()).sounds, "suspended", "the sounds' context idle between sounds");

    await app.tap({ handler: "OnMusicSwitch" });
    await app.waitFor(async () => (await app.refresh()).some((i) => i.text === "Music: off"), "the music switched off");
    await pause(1500);
    assert.deepEqual(await audio(), { sounds: "suspended", music: "suspended" }, "nothing plays, nothing runs");

    await app.tap({ handler: "OnMusicSwitch" });
    await app.waitFor(async () => (await audio()).music === "running", "the music playing again");
    console.log("audio: the music's context runs while the music plays, the sounds' only while a sound plays");
  } finally {
    await app.close();
  }
})().catch((e) => {
  console.error(e);
  process.exit(1);
});
