/*
 * Chooses between the name prompt and the main menu by the stored first-run mark. start() begins
 * the delayed choice, each edit upper-cases the name and shows or hides Next, and Next stores the
 * name and the mark that sends later starts straight to the menu.
 */
#include "menus/preload_script.h"

#include <cassert>

#include "engine/engine.h"
#include "engine/services.h"
#include "engine/text.h"
#include "game/prefs_keys.h"
#include "game/referenced_objects.h"

namespace tw {

namespace {
constexpr double kDecisionDelay = 0.2;
constexpr double kNextDelay = 0.2;
constexpr std::size_t kShortestName = 3;
}  // namespace

void PreloadScript::describe(Inspector& ins) {
    ins.ref("nameEntry", nameEntry);
    ins.ref("editText", editText);
    ins.ref("nextBtnName", nextBtnName);
    ins.ref("sound", sound);
    ins.handler("NameInCapital", [this] { NameInCapital(); });
    ins.handler("onNextBtnNameClick", [this] { onNextBtnNameClick(); });
}

void PreloadScript::awake() {
    assert(nameEntry && editText && editText->inputField && nextBtnName && sound &&
           "PreloadScript: the prompt, its input field, Next and the click sound must be wired");
}

void PreloadScript::start() {
    startSequence(InitialScreen());
    PreferenceStore& prefs = *services().prefs;
    // The mark is set only when Next's sequence finishes, so a run left at the prompt writes this
    // again next time.
    if (prefs.getInt(keys::isFirstTime) <= 0) prefs.setInt(keys::levelCount, 1);
}

Sequence PreloadScript::InitialScreen() {
    co_await seconds(kDecisionDelay);
    if (services().prefs->getInt(keys::isFirstTime) <= 0) nameEntry->setActive(true);
    else engine().loadScreen(kMainMenu);
}

void PreloadScript::NameInCapital() {
    InputField& field = *editText->inputField;
    field.text = toUpper(field.text);
    // Judged afresh on each edit: "AB" hides Next, "ABE" shows it, and deleting a letter hides it
    // again.
    nextBtnName->setActive(codePointCount(field.text) >= kShortestName);
}

void PreloadScript::onNextBtnNameClick() { refs::pressed(*this, sound, waitForNextBtn()); }

Sequence PreloadScript::waitForNextBtn() {
    co_await seconds(kNextDelay);
    PreferenceStore& prefs = *services().prefs;
    // Name and mark are both stored before the load is requested, so the menu never opens from
    // here without them.
    prefs.setString(keys::playerName, editText->inputField->text);
    prefs.setInt(keys::isFirstTime, 1);
    engine().loadScreen(kMainMenu);
}

}  // namespace tw
