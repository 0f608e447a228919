/*
 * Reveals the launch panels on a timer, then writes the starting preferences and hands over to the
 * next step. The timed sequence and the OK button both end in writeDefaultsAndLeave(), but OK goes
 * there only with a reachable network and otherwise opens the message box.
 */
#include "menus/splash_script.h"

#include <cassert>

#include "engine/engine.h"
#include "engine/services.h"
#include "game/prefs_keys.h"
#include "game/referenced_objects.h"

namespace tw {

void SplashScript::describe(Inspector& ins) {
    ins.ref("myCompany", myCompany);
    ins.ref("myLogo", myLogo);
    ins.ref("develop", develop);
    ins.ref("brought", brought);
    ins.ref("messageBox", messageBox);
    ins.ref("btnClickSound", btnClickSound);
    ins.ref("firstRun", firstRun);
    ins.handler("OnOkClick", [this] { OnOkClick(); });
}

void SplashScript::awake() {
    assert(myCompany && myLogo && develop && brought && messageBox && btnClickSound &&
           "SplashScript: the four panels, the message box and the click sound must be wired");
}

void SplashScript::onEnable() { startSequence(waitForPreload()); }

Sequence SplashScript::waitForPreload() {
    // Each wait counts from the one before: the panels appear at 1.0, 2.0, 2.8 and 4.6 s, and the
    // sequence leaves at 6.1 s.
    co_await seconds(1.0);
    brought->setActive(true);
    co_await seconds(1.0);
    myCompany->setActive(true);
    if (Audio* audio = services().audio) audio->switchOn(object());
    co_await seconds(0.8);
    myLogo->setActive(true);
    co_await seconds(1.8);
    develop->setActive(true);
    co_await seconds(1.5);
    writeDefaultsAndLeave();
}

void SplashScript::OnOkClick() { refs::pressed(*this, btnClickSound, waitForconfirmationYesClick()); }

Sequence SplashScript::waitForconfirmationYesClick() {
    co_await seconds(refs::kButtonDelay);
    Network* network = services().network;
    // A missing network service counts as unreachable here, whereas the main menu raises no panel
    // for it.
    if (network && network->reachable()) {
        writeDefaultsAndLeave();
    } else {
        messageBox->setActive(true);
    }
}

void SplashScript::writeDefaultsAndLeave() {
    // These writes replace whatever an earlier run stored, so each pass through the splash resets
    // the budgets and the game type. They come before the handover because the menu's Ready looks
    // up the stored mode.
    PreferenceStore& prefs = *services().prefs;
    prefs.setInt(keys::sameHr, 0);
    prefs.setInt(keys::sameMin, 30);
    prefs.setInt(keys::sameSec, 0);
    prefs.setInt(keys::eachHr, 0);
    prefs.setInt(keys::eachMin, 1);
    prefs.setInt(keys::eachSec, 0);
    prefs.setInt(keys::gameMode, 1);
    // The first-run component takes over once its object is active; it
    // starts in the next frame (the engine asks the window for one).
    if (firstRun) firstRun->setActive(true);
    else engine().loadScreen(kMainMenu);
}

}  // namespace tw
