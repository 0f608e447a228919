/*
 * Builds the main menu: player names, sound switches, a button and an area per game type, Ready,
 * History, the social row and two modal cards. Addresses of the objects go into manager_mainMenu,
 * and clicks and edits are bound to handlers by name; one click sound and one advert component are
 * shared with the game type areas. Parts that move in small windows are also collected as Reflow
 * entries. These go to reflowSmallWindows last, because it reads the finished portrait rects
 * before its layout callback starts choosing between three arrangements.
 */
#include "ads/interstitial_ad_scene.h"
#include "menus/manager_main_menu.h"
#include "menus/sound_switches.h"
#include "review/history_manager.h"
#include "screens/build_settings.h"
#include "screens/game_types.h"
#include "screens/look.h"
#include "screens/menu_column.h"
#include "screens/menu_music.h"
#include "screens/screens.h"
#include "screens/social_row.h"
#include "screens/time_panel_layout.h"

#include <vector>

namespace tw {

namespace {

// Returns the input field, not the row; the caller reaches the row through the field's parent().
// The parts sit side by side: swatch to 0.06, caption from 0.09 to 0.34, field from there to 1.
Object& nameRow(Object& parent, const std::string& name, float y, const std::string& side, Color swatch,
                const std::string& placeholder) {
    Object& row = parent.addChild(name);
    row.rect = look::rect(0.06f, y, 0.88f, 0.07f);
    Object& chip = look::panel(row, "Side", look::rect(0, 0.15f, 0.06f, 0.7f), swatch);
    chip.image->corner = 0.5f;
    look::label(row, "Caption", look::rect(0.09f, 0, 0.25f, 1), side, 0.45f, look::kTextMuted, Align::Left);
    return look::inputField(row, "Field", look::rect(0.34f, 0.05f, 0.66f, 0.9f), placeholder);
}

void buildInternetMenu(Object& column, manager_mainMenu& menu) {
    Object& panel = modalCard(column, "InternetMenu", look::rect(0.1f, 0.3f, 0.8f, 0.36f));
    Object& card = *panel.child(0);
    Object& icon = card.addChild("Icon");
    icon.rect = look::rect(0.36f, 0.08f, 0.28f, 0.28f);
    icon.image = Image{look::kAccent, "wifi-off", 0};
    look::label(card, "Title", look::rect(0.05f, 0.4f, 0.9f, 0.12f), "No internet connection", 0.7f);
    look::label(card, "Hint", look::rect(0.05f, 0.53f, 0.9f, 0.09f), "Please check your network.", 0.65f,
                look::kTextMuted);
    Object& ok =
        look::button(card, "OkButton", look::rect(0.3f, 0.72f, 0.4f, 0.18f), "OK", look::kAccent, look::kBackground);
    bindClick(ok, menu, "InternetOkClick");
    // The dim layer is stored, not the card, so activating it brings up the shade and the card
    // together.
    menu.internetMenu = &panel;
    menu.internetOk = &ok;
}

void buildQuitConfirmation(Object& column, manager_mainMenu& menu) {
    Object& panel = modalCard(column, "ConfirmationScreen", look::rect(0.1f, 0.34f, 0.8f, 0.26f));
    Object& card = *panel.child(0);
    Object& text = look::label(card, "ConfirmationText", look::rect(0.06f, 0.1f, 0.88f, 0.4f), "", 0.4f);
    Object& yes = look::button(card, "YesButton", look::rect(0.1f, 0.6f, 0.36f, 0.27f), "Yes", look::kDanger);
    Object& no = look::button(card, "NoButton", look::rect(0.54f, 0.6f, 0.36f, 0.27f), "No");
    bindClick(yes, menu, "confirmationYesClick");
    bindClick(no, menu, "confirmationNoClick");
    look::bindKey(yes, "yes");
    look::bindKey(no, "no");
    menu.confirmationScreen = &panel;
    menu.confirmationText = &text;
}

// A short wide window gets the whole window in two columns: names, switches,
// the game types and Ready on the left, the chosen type's area on the right;
// a narrow tall one gets the whole window in tighter rows, the chosen type's
// area taller. So no text falls below a readable size. Every other window
// keeps the portrait column as it is.

struct Reflow {
    // Each rect is in fractions of the object's own parent, so a part inside a moved part needs an
    // entry only if its share of that parent changes. The caller leaves tall empty and
    // reflowSmallWindows fills it in.
    Object* object;
    Rect tall, wide, narrow;
};

void reflowSmallWindows(Engine& engine, Object& screen, Object& column, std::vector<Reflow> parts) {
    // The rects set while building are the portrait arrangement. They must be saved before the
    // callback first overwrites them, or a window enlarged again could not get them back.
    for (Reflow& p : parts) p.tall = p.object->rect;
    // The list moves into the callback, which outlives this call. It holds pointers, so the
    // objects must live as long as the layout does.
    engine.setLayout(screen, [&column, parts = std::move(parts)](int w, int h) {
        // At most one is true: the first needs w > h, the second h >= w. At 800 x 480 wide is
        // chosen, at 360 x 640 narrow, at 1280 x 800 neither.
        const bool wide = shortWideWindow(w, h), narrow = narrowTallWindow(w, h);
        // Works together with the callback menuColumn set on the same screen. In other windows
        // column.rect is left alone here, so the portrait strip depends on that callback having
        // set it first.
        if (wide || narrow) column.rect = look::rect(0, 0, 1, 1);
        for (const Reflow& p : parts) p.object->rect = wide ? p.wide : narrow ? p.narrow : p.tall;
    });
}

}  // namespace

void buildMainMenu(Engine& engine, Object& screen) {
    Object& column = menuColumn(engine, screen);
    Object& clickSound = look::clickSound(column);
    auto& inter = column.addChild("Advert").addComponent<InterstitialAdScene>();
    inter.placementId = config::interstitialPlacementId;
    auto& menu = column.addChild("Manager").addComponent<manager_mainMenu>();
    menu.btnClickSound = &clickSound;
    menu.inter = &inter;

    std::vector<Reflow> reflow;
    Object& title =
        look::label(column, "Title", look::rect(0.05f, 0.02f, 0.62f, 0.07f), "Tockwise", 0.8f, look::kAccent);
    // Beside the title, clear of every other part of the menu.
    Object& sound = column.addChild("SoundSwitches");
    sound.rect = look::rect(0.7f, 0.022f, 0.26f, 0.066f);
    auto& switches = sound.addComponent<SoundSwitchesPanel>();
    Object& music = look::button(sound, "Music", look::rect(0, 0, 1, 0.46f), "Music: on");
    Object& sounds = look::button(sound, "Sounds", look::rect(0, 0.54f, 1, 0.46f), "Sounds: on");
    switches.musicCaption = music.child(0);
    switches.soundsCaption = sounds.child(0);
    bindClick(music, switches, "OnMusicSwitch");
    bindClick(sounds, switches, "OnSoundsSwitch");
    reflow.push_back({&title, {}, look::rect(0.03f, 0.02f, 0.37f, 0.11f), look::rect(0.03f, 0.008f, 0.42f, 0.052f)});
    reflow.push_back({&sound, {}, look::rect(0.03f, 0.15f, 0.37f, 0.095f), look::rect(0.47f, 0.008f, 0.5f, 0.054f)});
    // The switches are stacked in portrait but side by side in both small layouts, each with the
    // full height of SoundSwitches.
    reflow.push_back({&music, {}, look::rect(0, 0, 0.48f, 1), look::rect(0, 0, 0.49f, 1)});
    reflow.push_back({&sounds, {}, look::rect(0.52f, 0, 0.48f, 1), look::rect(0.51f, 0, 0.49f, 1)});
    menu.editText1 = &nameRow(column, "White", 0.11f, "White", look::kWhiteSide, "White Player");
    menu.editText2 = &nameRow(column, "Black", 0.19f, "Black", look::kBlackSide, "Black Player");
    bindEdit(*menu.editText1, menu, "WhitePlayer");
    bindEdit(*menu.editText2, menu, "BlackPlayer");
    reflow.push_back({menu.editText1->parent(),
                      {},
                      look::rect(0.03f, 0.27f, 0.37f, 0.095f),
                      look::rect(0.04f, 0.066f, 0.92f, 0.062f)});
    reflow.push_back({menu.editText2->parent(),
                      {},
                      look::rect(0.03f, 0.39f, 0.37f, 0.095f),
                      look::rect(0.04f, 0.132f, 0.92f, 0.062f)});

    // A button and an area per game type; the first type is the one chosen
    // when the menu opens ("gameMode" 1), its button locked and its area shown.
    auto table = gameTypeTable();
    // Equal widths filling 0.88 with gaps between them. With three types: (0.88 - 0.04) / 3 =
    // 0.28, starting at 0.06, 0.36 and 0.66 and ending at 0.94, the right edge of the area below.
    const float gap = 0.02f, width = (0.88f - gap * float(table.size() - 1)) / float(table.size());
    for (std::size_t i = 0; i < table.size(); ++i) {
        const GameType& type = table[i].type;
        Object& button = look::button(column, std::string(type.menuButtonRef) + "Button",
                                      look::rect(0.06f + float(i) * (width + gap), 0.28f, width, 0.065f),
                                      type.menuCaption);
        button.button->interactable = i != 0;
        button.button->idle = look::kSelected;  // the chosen type is the one not pressable
        Object& area = look::panel(column, std::string(type.menuAreaRef) + "Area",
                                   look::rect(0.06f, 0.37f, 0.88f, 0.4f), look::kPanel, i == 0);
        area.image->corner = 0.05f;
        table[i].buildMenuArea(engine, area, MenuAreaParts{&clickSound, &inter});
        menu.types.push_back({&type, &button, &area});
        bindClick(button, menu, type.menuHandler);
        const float narrowW = (0.94f - gap * float(table.size() - 1)) / float(table.size());
        // In the wide layout the types become rows 0.093 apart. A third row ends at 0.51 + 0.186 +
        // 0.085 = 0.781, just above Ready at 0.8; a fourth would overlap it.
        reflow.push_back({&button,
                          {},
                          look::rect(0.03f, 0.51f + float(i) * 0.093f, 0.37f, 0.085f),
                          look::rect(0.03f + float(i) * (narrowW + gap), 0.2f, narrowW, 0.056f)});
        // In the narrow layout the area runs from 0.264, just under the buttons that end at 0.256,
        // to 0.864, just above Ready at 0.872.
        reflow.push_back({&area, {}, look::rect(0.42f, 0.02f, 0.56f, 0.96f), look::rect(0.03f, 0.264f, 0.94f, 0.6f)});
    }

    Object& ready = look::button(column, "ReadyButton", look::rect(0.2f, 0.8f, 0.6f, 0.075f), "Ready", look::kAccent,
                                 look::kBackground);
    bindClick(ready, menu, "OnReadyClick");
    // Beside Ready, clear of the menu's fixed parts: the recorded games.
    Object& history = look::button(column, "HistoryButton", look::rect(0.82f, 0.8f, 0.15f, 0.075f), "History");
    auto& entry = history.addComponent<HistoryEntry>();
    entry.btnClickSound = &clickSound;
    bindClick(history, entry, "OnHistoryClick");
    reflow.push_back({&ready, {}, look::rect(0.03f, 0.8f, 0.22f, 0.09f), look::rect(0.16f, 0.872f, 0.54f, 0.056f)});
    reflow.push_back({&history, {}, look::rect(0.26f, 0.8f, 0.14f, 0.09f), look::rect(0.72f, 0.872f, 0.25f, 0.056f)});

    Object& social = column.addChild("Social");
    social.rect = look::rect(0.04f, 0.9f, 0.92f, 0.07f);
    // Added to the column after the menu's other parts, so the modal cards are drawn over them.
    buildInternetMenu(column, menu);
    buildQuitConfirmation(column, menu);
    // The card is moved, not its dim layer, which fills the column and so already covers the whole
    // window in both small layouts.
    reflow.push_back({menu.internetMenu->child(0),
                      {},
                      look::rect(0.2f, 0.18f, 0.6f, 0.64f),
                      look::rect(0.04f, 0.25f, 0.92f, 0.5f)});
    reflow.push_back({menu.confirmationScreen->child(0),
                      {},
                      look::rect(0.2f, 0.25f, 0.6f, 0.5f),
                      look::rect(0.04f, 0.3f, 0.92f, 0.36f)});
    buildSocialRow(engine, social, clickSound);
    buildMusicKeeper(engine);
    reflow.push_back({&social, {}, look::rect(0.03f, 0.9f, 0.37f, 0.09f), look::rect(0.04f, 0.936f, 0.92f, 0.06f)});
    reflowSmallWindows(engine, screen, column, std::move(reflow));
}

}  // namespace tw
