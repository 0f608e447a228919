/*
 * Builds the object tree shown at start-up: a splash sequence and a first-run name prompt, both
 * inside the portrait column. SplashScript gets pointers to its cards and to the FirstRun object
 * it hands over to; PreloadScript then serves the prompt. Objects are created first and their
 * addresses stored in the scripts afterwards, so a new card or control needs both steps. Creation
 * order is also drawing order, which puts the message box above the cards and the prompt above
 * both.
 */
#include "menus/music_player.h"
#include "menus/preload_script.h"
#include "menus/splash_script.h"
#include "screens/look.h"
#include "screens/menu_column.h"
#include "screens/menu_music.h"
#include "screens/screens.h"

namespace tw {

namespace {

// One full-column splash card: a picture above two lines of text. Later
// cards cover earlier ones, so their order of creation is their order of showing.
Object& splashPanel(Object& parent, const std::string& name, const std::string& picture, const std::string& title,
                    const std::string& caption) {
    // Created hidden. The opaque background and the full-column rect are what let a shown card
    // cover the one before it.
    Object& p = look::panel(parent, name, look::rect(0, 0, 1, 1), look::kBackground, false);
    // Cards given no picture name, such as Brought and Develop, get no Picture child at all.
    if (!picture.empty()) {
        Object& pic = p.addChild("Picture");
        // Square in a 9:16 column: 0.4 of 9 and 0.225 of 16 are both 3.6.
        pic.rect = look::rect(0.3f, 0.3f, 0.4f, 0.225f);
        pic.image = Image{look::kAccent, picture, 0};
    }
    look::label(p, "Title", look::rect(0.05f, 0.56f, 0.9f, 0.07f), title, 0.8f, look::kText);
    look::label(p, "Caption", look::rect(0.05f, 0.64f, 0.9f, 0.04f), caption, 0.7f, look::kTextMuted);
    return p;
}

SplashScript& buildSplash(Object& column) {
    Object& splash = column.addChild("Splash");
    splash.audio = AudioSource{"splash", false, false, false};
    auto& script = splash.addComponent<SplashScript>();

    script.brought = &splashPanel(splash, "Brought", "", "Brought to you by", "a small studio that loves chess");
    script.myCompany = &splashPanel(splash, "MyCompany", "company", "Vantorel", "games and tools");
    script.myLogo = &splashPanel(splash, "MyLogo", "logo", "Tockwise", "the two-player chess clock");
    script.develop = &splashPanel(splash, "Develop", "", "Every second counts", "developed by Vantorel");
    Object& ok = look::button(*script.develop, "OkButton", look::rect(0.3f, 0.8f, 0.4f, 0.07f), "OK", look::kAccent,
                              look::kBackground);
    bindClick(ok, script, "OnOkClick");

    Object& box = look::panel(splash, "MessageBox", look::rect(0.08f, 0.06f, 0.84f, 0.12f), look::kDanger, false);
    box.image->corner = 0.12f;
    // Two lines share this rect, so the glyph height is only 0.32 of it: together they take 0.64
    // and leave room for the line spacing.
    look::label(box, "Text", look::rect(0.05f, 0.1f, 0.9f, 0.8f), "No internet connection.\nPlease try again.",
                0.32f);
    script.messageBox = &box;
    script.btnClickSound = &look::clickSound(splash);
    return script;
}

void buildFirstRun(Object& firstRun) {
    auto& prompt = firstRun.addComponent<PreloadScript>();
    Object& entry = modalCard(firstRun, "NameEntry", look::rect(0.08f, 0.28f, 0.84f, 0.4f));
    // modalCard returns the dim layer; the controls go on its first child, the card, so their
    // fractions are of the card and they hide with the layer.
    Object& card = *entry.child(0);
    look::label(card, "Title", look::rect(0.06f, 0.06f, 0.88f, 0.16f), "Welcome to Tockwise", 0.7f, look::kAccent);
    look::label(card, "Question", look::rect(0.06f, 0.25f, 0.88f, 0.1f), "What is your name?", 0.7f);
    Object& field = look::inputField(card, "EditText", look::rect(0.1f, 0.42f, 0.8f, 0.16f), "Your name");
    field.inputField->takesFocus = true;
    Object& next = look::button(card, "NextButton", look::rect(0.3f, 0.7f, 0.4f, 0.17f), "Next", look::kAccent,
                                look::kBackground);
    // Hidden until three characters are typed: the prompt's only guard.
    next.setActive(false);
    bindEdit(field, prompt, "NameInCapital");
    bindClick(next, prompt, "onNextBtnNameClick");
    prompt.nameEntry = &entry;
    prompt.editText = &field;
    prompt.nextBtnName = &next;
    prompt.sound = &look::clickSound(firstRun);
}

}  // namespace

void buildLaunchScreen(Engine& engine, Object& screen) {
    Object& column = menuColumn(engine, screen);
    SplashScript& splash = buildSplash(column);
    // After the splash, so the prompt is drawn over its panels; inactive until
    // the splash has written the defaults and hands over to it.
    Object& firstRun = column.addChild("FirstRun");
    buildFirstRun(firstRun);
    firstRun.setActive(false);
    splash.firstRun = &firstRun;
    buildMusicKeeper(engine);
}

}  // namespace tw
