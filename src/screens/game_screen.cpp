// The two game screens, built by one builder from the game's rules: the two
// players' halves (Black's turned to face the far side of the table), the
// control bar between them, the ready panel, the in-game time panel and the
// confirmation panel.
#include <string>

#include "ads/interstitial_ad_scene.h"
#include "game/game_manager.h"
#include "game/referenced_objects.h"
#include "screens/build_settings.h"
#include "screens/game_layout.h"
#include "screens/game_parts.h"
#include "screens/game_types.h"
#include "screens/look.h"
#include "screens/screens.h"
#include "screens/time_panel_layout.h"
#include "timecontrols/time_panel.h"

namespace tw {

namespace {

struct HalfLook {
    const char* name;
    Color face;
    Color text;
};

// One player's half: the big button with name, clock and move count, the
// budget row that opens the time panel, and the game-over panel.
struct Half {
    GameHalfParts parts;
    Object* hour;
    Object* min;
    Object* sec;
};

Half buildHalf(Object& parent, Rect r, bool turned, const HalfLook& hl, const GameRules& rules, TimePanel& panel,
               TimeRow budgetRow) {
    Object& half = parent.addChild(std::string(hl.name) + "Half");
    half.rect = r;
    half.turned = turned;

    // White is the near player on a tall window and the left one on a wide window.
    Object& button = buildPlayerButton(half, std::string(hl.name) + "Player", hl.face, hl.text,
                                       std::string_view(hl.name) == "White" ? "left" : "right");

    Half h{};
    h.parts.half = &half;
    h.parts.player = &button;
    h.parts.name = &look::label(button, "Name", look::rect(0.05f, 0.05f, 0.9f, 0.14f), "", 0.7f, hl.text);
    Object& digits = button.addChild("Clock");
    h.parts.clock = &digits;
    digits.rect = look::rect(0.03f, 0.26f, 0.94f, 0.40f);
    h.hour = &look::label(digits, "Hours", look::rect(0.0f, 0, 0.28f, 1), "0", 0.8f, hl.text);
    look::label(digits, "Colon", look::rect(0.28f, 0, 0.08f, 1), ":", 0.8f, hl.text);
    h.min = &look::label(digits, "Minutes", look::rect(0.36f, 0, 0.28f, 1), "0", 0.8f, hl.text);
    look::label(digits, "Colon", look::rect(0.64f, 0, 0.08f, 1), ":", 0.8f, hl.text);
    h.sec = &look::label(digits, "Seconds", look::rect(0.72f, 0, 0.28f, 1), "0", 0.8f, hl.text);
    h.parts.moves = &look::label(button, "Moves", look::rect(0.05f, 0.76f, 0.9f, 0.14f),
                                 std::string(rules.movePrefix) + "0", 0.65f, hl.text);

    Object& budget = look::panel(half, "Budget", look::rect(0.2f, 0.85f, 0.6f, 0.13f), look::kButton);
    h.parts.budget = &budget;
    budget.image->corner = 0.3f;
    budget.button = Button{};
    bindClick(budget, panel, panel.rules().openHandler);
    Object& row = budget.addChild("Row");
    row.rect = look::rect(0.15f, 0.12f, 0.7f, 0.76f);
    buildTimeRow(row, panel, budgetRow, look::kTextMuted, 0.8f);
    // The panel writes these rows only at Set; until then they show the
    // budget the screen was opened with.
    {
        PreferenceStore& prefs = *parent.engine()->services().prefs;
        const keys::BudgetKeys& k = panel.rules().committed;
        refs::setText(panel.label(budgetRow, TimeUnit::Hr), std::to_string(prefs.getInt(k.hr)));
        refs::setText(panel.label(budgetRow, TimeUnit::Min), std::to_string(prefs.getInt(k.min)));
        refs::setText(panel.label(budgetRow, TimeUnit::Sec), std::to_string(prefs.getInt(k.sec)));
    }

    Object& over = look::panel(half, "GameOver", look::rect(0.03f, 0.03f, 0.94f, 0.8f), look::kDanger, false);
    over.image->corner = 0.06f;
    Object& message = look::label(over, "Message", look::rect(0.04f, 0.3f, 0.92f, 0.4f), "", 0.3f, look::kText);
    message.label->bold = true;
    h.parts.gameOver = &over;
    h.parts.message = &message;
    return h;
}

void buildGameScreen(Engine& engine, Object& screen, const GameRules& rules, const TimePanelRules& panelRules,
                     const GameType& type) {
    look::panel(screen, "Background", look::rect(0, 0, 1, 1), look::kBackground);
    Object& sound = look::clickSound(screen);
    Object& advert = screen.addChild("InterstitialAd");
    advert.rect = look::rect(0, 0, 0, 0);
    InterstitialAdScene& inter = advert.addComponent<InterstitialAdScene>();
    inter.placementId = config::interstitialPlacementId;

    GameManager& m = screen.addComponent<GameManager>(rules, type);
    TimePanel& panel = screen.addComponent<TimePanel>(panelRules);
    m.btnClickSound = &sound;
    m.inter = &inter;
    panel.btnClickSound = &sound;

    // Built in a portrait frame; the layout pass below rearranges it.
    Object& frame = screen.addChild("Frame");
    GameParts layout;
    layout.frame = &frame;

    // Clocks: Black's half on top, turned; White's at the bottom.
    Object& clock = look::panel(frame, "ClockScreen", look::rect(0, 0, 1, 1), look::kBackground, false);
    m.clockScreen = &clock;
    Half black = buildHalf(clock, look::rect(0, 0, 1, kHalfOfTall), true, {"Black", look::kBlackSide, look::kText},
                           rules, panel, TimeRow::OutsideP2);
    Half white = buildHalf(clock, look::rect(0, kWhiteHalfTop, 1, kHalfOfTall), false,
                           {"White", look::kWhiteSide, look::kBlackSide}, rules, panel, TimeRow::OutsideP1);
    white.parts.player->button->interactable = true;  // White moves first
    black.parts.player->button->interactable = false;
    bindClick(*white.parts.player, m, "OnPlayer1Click");
    bindClick(*black.parts.player, m, "OnPlayer2Click");
    m.pausedLook = look::kPausedSide;
    m.whitePlayer = white.parts.player;
    m.blackPlayer = black.parts.player;
    m.whitePlayerName = white.parts.name;
    m.blackPlayerName = black.parts.name;
    m.hourLabel1 = white.hour;
    m.minLabel1 = white.min;
    m.secLabel1 = white.sec;
    m.hourLabel2 = black.hour;
    m.minLabel2 = black.min;
    m.secLabel2 = black.sec;
    m.moves1 = white.parts.moves;
    m.moves2 = black.parts.moves;
    m.gameOver1 = white.parts.gameOver;
    m.gameOver2 = black.parts.gameOver;
    // Under the time-up message: the game just recorded.
    for (Object* over : {m.gameOver1, m.gameOver2})
        bindClick(look::button(*over, "Review", look::rect(0.3f, 0.74f, 0.4f, 0.16f), "Review", look::kPanel), m,
                  "OnReviewClick");
    layout.white = white.parts;
    layout.black = black.parts;
    layout.facingFar.push_back(black.parts.half);

    Object& bar = clock.addChild("ControlBar");
    bar.rect = look::rect(0, kBarTop, 1, kBarHeight);
    layout.bar = &bar;
    Object& pause = look::iconButton(bar, "Pause", look::rect(0.03f, 0.1f, 0.14f, 0.8f), "pause");
    bindClick(pause, m, "OnPauseClick");
    look::bindKey(pause, "pause");
    m.pauseBtn = &pause;
    // "Paused" beside the button while the clocks stand still; the icon keeps its own colours.
    Object& paused =
        look::label(pause, "PausedCaption", look::rect(1.1f, 0.15f, 1.45f, 0.7f), "", 0.5f, look::kText, Align::Left);
    paused.drawnLabelText = [&m, &pause] {
        return m.pause && m.start && pause.activeInHierarchy() ? std::string("Paused") : std::string();
    };
    layout.pausedCaption = &paused;
    Object& settings = look::iconButton(bar, "Settings", look::rect(0.37f, 0.1f, 0.14f, 0.8f), "settings");
    bindClick(settings, m, "OnSettingClick");
    Object& restart = look::iconButton(bar, "Restart", look::rect(0.6f, 0.1f, 0.14f, 0.8f), "restart");
    bindClick(restart, m, "OnRestartClick");
    Object& quit = look::iconButton(bar, "Quit", look::rect(0.83f, 0.1f, 0.14f, 0.8f), "home");
    bindClick(quit, m, "OnQuitClick");
    layout.controls = {&pause, &settings, &restart, &quit};
    // Only while the game record cannot be saved (a full disk): said, not hidden.
    Object& trouble =
        look::label(clock, "RecordTrouble", look::rect(0.02f, 0.405f, 0.96f, 0.04f), "", 0.45f, look::kDanger);
    trouble.drawnLabelText = [&m] { return m.recordTrouble(); };

    // The ready panel: greeting, Start, and the budget and menu buttons.
    Object& ready = look::panel(frame, "StartMenu", look::rect(0, 0, 1, 1), look::kBackground);
    m.startMenu = &ready;
    Object& waiting = look::label(ready, "Waiting", look::rect(0.05f, 0.1f, 0.9f, 0.06f), "White starts the clock",
                                  0.6f, look::kTextMuted);
    layout.facingFar.push_back(&waiting);
    m.whitePlayerMessage = &look::label(ready, "Greeting", look::rect(0.05f, 0.36f, 0.9f, 0.08f), "", 0.55f);
    look::label(ready, "Game", look::rect(0.05f, 0.28f, 0.9f, 0.06f), type.title, 0.6f, look::kAccent);
    Object& startButton =
        look::button(ready, "Start", look::rect(0.2f, 0.5f, 0.6f, 0.12f), "Start", look::kAccent, look::kBackground);
    bindClick(startButton, m, "OnStartClick");
    look::bindKey(startButton, "space");
    look::keyHint(ready, look::rect(0.05f, 0.84f, 0.9f, 0.07f), "White", "Black");
    bindClick(look::iconButton(ready, "Settings", look::rect(0.3f, 0.72f, 0.14f, 0.08f), "settings"), m,
              "OnSettingClick");
    bindClick(look::iconButton(ready, "Quit", look::rect(0.56f, 0.72f, 0.14f, 0.08f), "home"), m, "OnQuitClick");

    // The in-game time panel's editing panel is what the settings button opens.
    m.timeSetting = &buildTimeEditPanel(frame, look::rect(0.05f, 0.22f, 0.9f, 0.56f), panel);

    const ResultParts result = buildResultPanel(frame, m, layout);
    m.resultBtn = result.button;
    m.resultLabel = result.label;
    m.resultPanel = result.panel;

    const QuestionPanel question = buildQuestionPanel(frame, m, layout);
    m.confirmationScreen = question.screen;
    m.confirmationText = question.text;

    for (auto& item : ready.children()) layout.columnItems.push_back(item.get());
    layout.columnItems.push_back(m.timeSetting);
    layout.columnItems.push_back(result.box);
    layout.columnItems.push_back(question.box);
    engine.setLayout(screen, GameLayout(std::move(layout)));
}

}  // namespace

void buildGamePlaySameTime(Engine& engine, Object& screen) {
    buildGameScreen(engine, screen, kSameTimeRules, inGameSameTimeRules(), gameTypeOfScreen(kGamePlaySameTime));
}

void buildGamePlayEachMoveTime(Engine& engine, Object& screen) {
    buildGameScreen(engine, screen, kEachMoveRules, inGameEachMoveRules(), gameTypeOfScreen(kGamePlayEachMoveTime));
}

}  // namespace tw
