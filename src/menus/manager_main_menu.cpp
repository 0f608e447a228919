/*
 * Runs the main menu: edits to the name fields are judged as they arrive, picking a game type
 * stores its mode, and Ready stores both names and loads the screen whose type has the stored
 * mode. Button handlers hand their work to sequences that wait before acting. Ready reads the mode
 * back from the preferences, so a pick counts there only once its own wait has ended. `types`
 * drives the references, the handlers and the shown areas alike, so it has to be filled before
 * describe() runs.
 */
#include "menus/manager_main_menu.h"

#include <cassert>

#include "ads/interstitial_ad_scene.h"
#include "engine/engine.h"
#include "engine/services.h"
#include "game/prefs_keys.h"
#include "game/referenced_objects.h"
#include "menus/name_field.h"

namespace tw {

namespace {
constexpr double kOkShrunkFor = 0.5;
// Counted from the end of the shrink, so the panel closes 0.5 + 0.2 = 0.7 s after the click.
constexpr double kOkHideAfter = 0.2;
constexpr float kOkPressedScale = 0.8f;
constexpr double kAdvertDelay = 5.0;
constexpr const char* kWhiteDefault = "White Player";
constexpr const char* kBlackDefault = "Black Player";
constexpr const char* kQuitQuestion = "Are you sure, you want to quit?";
}  // namespace

void manager_mainMenu::describe(Inspector& ins) {
    ins.ref("editText1", editText1);
    ins.ref("editText2", editText2);
    ins.ref("btnClickSound", btnClickSound);
    ins.field("whiteName", whiteName);
    ins.field("blackName", blackName);
    for (TypeChoice& t : types) {
        ins.ref(t.type->menuAreaRef, t.area);
        ins.ref(t.type->menuButtonRef, t.button);
    }
    ins.ref("confirmationScreen", confirmationScreen);
    ins.ref("confirmationText", confirmationText);
    ins.ref("internetMenu", internetMenu);
    ins.ref("internetOk", internetOk);
    ins.ref("inter", inter);
    ins.handler("WhitePlayer", [this] { WhitePlayer(); });
    ins.handler("BlackPlayer", [this] { BlackPlayer(); });
    ins.handler("OnReadyClick", [this] { OnReadyClick(); });
    // The lambda keeps a copy of the position, not the row, so reordering `types` after this would
    // make a button choose another type.
    for (std::size_t i = 0; i < types.size(); ++i)
        ins.handler(types[i].type->menuHandler, [this, i] { typeClick(i); });
    ins.handler("InternetOkClick", [this] { InternetOkClick(); });
    ins.handler("confirmationYesClick", [this] { confirmationYesClick(); });
    ins.handler("confirmationNoClick", [this] { confirmationNoClick(); });
}

void manager_mainMenu::awake() {
    assert(editText1 && editText1->inputField && editText2 && editText2->inputField &&
           "manager_mainMenu: both name fields must be wired input fields");
    for ([[maybe_unused]] TypeChoice& t : types)
        assert(t.type && t.button && t.button->button && t.area &&
               "manager_mainMenu: every game type needs its button and area");
    assert(btnClickSound && internetMenu && internetOk && confirmationScreen && confirmationText &&
           confirmationText->label && "manager_mainMenu: a panel or the click sound is not wired");
    // With no accepted edit the flags stay true, so Ready on untouched fields stores the two
    // default names.
    whiteName = true;
    blackName = true;
}

void manager_mainMenu::onEnable() { startSequence(waitforShow(inter, kAdvertDelay)); }

// Checked on every update and only ever opens panels; closing them is left to their buttons. While
// the network stays unreachable, a panel closed with OK is opened again by the next update. A
// missing service opens nothing.
void manager_mainMenu::update() {
    Services& s = services();
    if (s.network && !s.network->reachable()) internetMenu->setActive(true);
    if (s.keys && s.keys->isHeld("escape")) {
        confirmationScreen->setActive(true);
        refs::setText(confirmationText, kQuitQuestion);
    }
}

// The flag changes only with an accepted text: "anna" becomes "ANNA" and clears it, while ten
// characters typed into an untouched field leave it true, so the default name is stored.
void manager_mainMenu::WhitePlayer() { applyNameRule(*editText1->inputField, whiteName); }

void manager_mainMenu::BlackPlayer() { applyNameRule(*editText2->inputField, blackName); }

void manager_mainMenu::OnReadyClick() { refs::pressed(*this, btnClickSound, waitForReadyClick()); }
void manager_mainMenu::typeClick(std::size_t index) { refs::pressed(*this, btnClickSound, waitForTypeClick(index)); }
void manager_mainMenu::confirmationYesClick() { refs::pressed(*this, btnClickSound, waitForconfirmationYesClick()); }
void manager_mainMenu::confirmationNoClick() { refs::pressed(*this, btnClickSound, waitForconfirmationNoClick()); }

void manager_mainMenu::InternetOkClick() {
    // The sequence waits before its first step, so shrinking after it starts
    // is still "at once" after the click.
    refs::pressed(*this, btnClickSound, waitforinternetOkClick());
    internetOk->setScale(kOkPressedScale);
}

// The fields are read after the wait, so an edit made during it still counts. Names are stored
// before the load, ready for the next screen to read.
Sequence manager_mainMenu::waitForReadyClick() {
    co_await seconds(refs::kButtonDelay);
    PreferenceStore& prefs = *services().prefs;
    prefs.setString(keys::whitePlayerName, whiteName ? kWhiteDefault : editText1->inputField->text);
    prefs.setString(keys::blackPlayerName, blackName ? kBlackDefault : editText2->inputField->text);
    // A "gameMode" no type has loads nothing: the menu stays.
    const int mode = prefs.getInt(keys::gameMode);
    // Matched by the type's own mode, not by its row, so rows may be reordered freely; modes must
    // differ, since each match asks for a load.
    for (TypeChoice& t : types)
        if (t.type->mode == mode) engine().loadScreen(t.type->screen);
}

// `index` is passed by value because the coroutine outlives the click that started it.
Sequence manager_mainMenu::waitForTypeClick(std::size_t index) {
    co_await seconds(refs::kButtonDelay);
    choose(index);
}

// Sets every row, so whatever was chosen before, exactly one ends up locked and shown: index 1 of
// three unlocks buttons 0 and 2 and shows area 1. `index` must be below types.size(); it is not
// checked here.
void manager_mainMenu::choose(std::size_t index) {
    for (std::size_t i = 0; i < types.size(); ++i) {
        refs::setInteractable(types[i].button, i != index);
        refs::setShown(types[i].area, i == index);
    }
    services().prefs->setInt(keys::gameMode, types[index].type->mode);
}

Sequence manager_mainMenu::waitforinternetOkClick() {
    co_await seconds(kOkShrunkFor);
    // Full size is restored before the panel hides, so its next showing starts with an unshrunk
    // button.
    internetOk->setScale(1.0f);
    co_await seconds(kOkHideAfter);
    internetMenu->setActive(false);
}

Sequence manager_mainMenu::waitForconfirmationYesClick() {
    co_await seconds(refs::kButtonDelay);
    engine().quit();
}

Sequence manager_mainMenu::waitForconfirmationNoClick() {
    co_await seconds(refs::kButtonDelay);
    confirmationScreen->setActive(false);
}

}  // namespace tw
