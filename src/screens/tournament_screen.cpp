// "GamePlayTournament": the two players' big buttons filling the screen
// (Black's half turned to face the far side), each with its name, clock, the
// line under it and the flag panel; the control bar between them (Start, then
// pause; correction; restart; menu), the correction panel and the question.
#include <string>

#include "ads/interstitial_ad_scene.h"
#include "game/prefs_keys.h"
#include "game/tournament_manager.h"
#include "screens/build_settings.h"
#include "screens/game_layout.h"
#include "screens/game_parts.h"
#include "screens/game_types.h"
#include "screens/look.h"
#include "screens/screens.h"

namespace tw {

namespace {

// Gives the Back key to the buttons under `panel` bound to `handler`.
void bindBackTo(Object& panel, std::string_view handler) {
    if (panel.button)
        for (const Binding& b : panel.button->onClick)
            if (b.handler == handler) panel.button->keys.push_back("back");
    for (auto& child : panel.children()) bindBackTo(*child, handler);
}

// Low time: a deep red face, light digits (contrast above 4.5:1).
constexpr Button::Look kLowTimeSide{Color{176, 36, 30, 255}, look::kText};

struct HalfLook {
    const char* name;
    Color face;
    Color text;
};

GameHalfParts buildHalf(Object& parent, Rect r, bool turned, const HalfLook& hl, TournamentManager& m, int side) {
    Object& half = parent.addChild(std::string(hl.name) + "Half");
    half.rect = r;
    half.turned = turned;

    Object& button =
        buildPlayerButton(half, std::string(hl.name) + "Player", hl.face, hl.text, side == 1 ? "left" : "right");

    GameHalfParts p;
    p.half = &half;
    p.player = &button;
    p.name = &look::label(button, "Name", look::rect(0.05f, 0.05f, 0.9f, 0.14f), "", 0.7f, hl.text);
    Object& digits = button.addChild("Clock");
    digits.rect = look::rect(0.03f, 0.24f, 0.94f, 0.44f);
    p.clock = &digits;
    Object& clock = look::label(digits, "Digits", look::rect(0, 0, 1, 1), "", 0.85f, hl.text);
    clock.label->bold = true;
    p.moves = &look::label(button, "Info", look::rect(0.05f, 0.72f, 0.9f, 0.13f), "", 0.6f, hl.text);
    // Before the start: which keys end whose move (White is the near, left player).
    if (side == 1) {
        m.keyHint = &look::keyHint(button, look::rect(0.05f, 0.86f, 0.9f, 0.12f), "White", "Black");
        p.keyHint = m.keyHint;
    }

    // Below the button: the control, as players write it.
    Object& strip = look::panel(half, "Control", look::rect(0.2f, 0.85f, 0.6f, 0.13f), look::kBackground);
    p.budget = &strip;
    Object& control = look::label(strip, "Text", look::rect(0, 0.1f, 1, 0.8f), "", 0.55f, look::kTextMuted);
    control.label->wraps = true;  // a control with stages reads on two lines, not in a tiny one

    Object& over = look::panel(half, "Flag", look::rect(0.03f, 0.03f, 0.94f, 0.8f), look::kDanger, false);
    over.image->corner = 0.06f;
    look::label(over, "Glyph", look::rect(0.3f, 0.06f, 0.4f, 0.26f), "\u2691", 0.9f, look::kText);
    Object& message = look::label(over, "Message", look::rect(0.04f, 0.34f, 0.92f, 0.3f), "", 0.32f, look::kText);
    message.label->bold = true;
    bindClick(look::button(over, "Restart", look::rect(0.05f, 0.7f, 0.28f, 0.18f), "Restart", look::kPanel), m,
              "OnFlagRestartClick");
    bindClick(look::button(over, "Review", look::rect(0.36f, 0.7f, 0.28f, 0.18f), "Review", look::kPanel), m,
              "OnFlagReviewClick");
    bindClick(look::button(over, "Menu", look::rect(0.67f, 0.7f, 0.28f, 0.18f), "Menu", look::kPanel), m,
              "OnFlagMenuClick");
    p.gameOver = &over;
    p.message = &message;

    bindClick(button, m, side == 1 ? "OnPlayer1Click" : "OnPlayer2Click");
    (side == 1 ? m.whitePlayer : m.blackPlayer) = &button;
    (side == 1 ? m.nameLabel1 : m.nameLabel2) = p.name;
    (side == 1 ? m.clockLabel1 : m.clockLabel2) = &clock;
    (side == 1 ? m.infoLabel1 : m.infoLabel2) = p.moves;
    (side == 1 ? m.flagPanel1 : m.flagPanel2) = &over;
    (side == 1 ? m.flagText1 : m.flagText2) = &message;
    (side == 1 ? m.controlLabel1 : m.controlLabel2) = &control;
    return p;
}

// Both sides' working values and steppers in the correction panel.
void buildCorrectionSide(Object& box, TournamentManager& m, int side, float y) {
    const std::string s = std::to_string(side);
    look::label(box, "Side" + s, look::rect(0.05f, y, 0.9f, 0.07f), side == 1 ? "White" : "Black", 0.7f,
                look::kTextMuted);
    Object& value = look::label(box, "Value" + s, look::rect(0.05f, y + 0.07f, 0.9f, 0.09f), "", 0.8f);
    (side == 1 ? m.correctionText1 : m.correctionText2) = &value;
    static constexpr const char* kSteps[][3] = {{"Min", "+1 min", "-1 min"},
                                                {"Ten", "+10 s", "-10 s"},
                                                {"Sec", "+1 s", "-1 s"},
                                                {"Move", "+1 move", "-1 move"}};
    for (int i = 0; i < 4; ++i) {
        const float x = 0.04f + float(i) * 0.235f;
        bindClick(look::button(box, std::string(kSteps[i][0]) + "Plus" + s, look::rect(x, y + 0.17f, 0.22f, 0.07f),
                               kSteps[i][1]),
                  m, "correct" + s + kSteps[i][0] + "Plus");
        bindClick(look::button(box, std::string(kSteps[i][0]) + "Minus" + s, look::rect(x, y + 0.25f, 0.22f, 0.07f),
                               kSteps[i][2]),
                  m, "correct" + s + kSteps[i][0] + "Minus");
    }
}

}  // namespace

void buildGamePlayTournament(Engine& engine, Object& screen) {
    look::panel(screen, "Background", look::rect(0, 0, 1, 1), look::kBackground);
    Object& sound = look::clickSound(screen);
    Object& beep = screen.addChild("BeepSound");
    beep.rect = look::rect(0, 0, 0, 0);
    beep.audio = AudioSource{"beep", false, false, false};
    Object& advert = screen.addChild("InterstitialAd");
    advert.rect = look::rect(0, 0, 0, 0);
    InterstitialAdScene& inter = advert.addComponent<InterstitialAdScene>();
    inter.placementId = config::interstitialPlacementId;

    TournamentManager& m = screen.addComponent<TournamentManager>(gameTypeOfScreen(kGamePlayTournament));
    m.btnClickSound = &sound;
    m.beepSound = &beep;
    m.inter = &inter;
    m.runningLook = look::kRunningSide;
    m.lowTimeLook = kLowTimeSide;
    m.pausedLook = look::kPausedSide;

    Object& frame = screen.addChild("Frame");
    GameParts layout;
    layout.frame = &frame;
    Object& clock = look::panel(frame, "ClockScreen", look::rect(0, 0, 1, 1), look::kBackground);
    layout.black =
        buildHalf(clock, look::rect(0, 0, 1, kHalfOfTall), true, {"Black", look::kBlackSide, look::kText}, m, 2);
    layout.white = buildHalf(clock, look::rect(0, kWhiteHalfTop, 1, kHalfOfTall), false,
                             {"White", look::kWhiteSide, look::kBlackSide}, m, 1);
    layout.facingFar.push_back(layout.black.half);

    Object& bar = clock.addChild("ControlBar");
    bar.rect = look::rect(0, kBarTop, 1, kBarHeight);
    layout.bar = &bar;
    // Start and pause share the first place: Start until the clock runs.
    Object& first = bar.addChild("StartOrPause");
    first.rect = look::rect(0.08f, 0.1f, 0.16f, 0.8f);
    Object& start = look::button(first, "Start", look::rect(0, 0, 1, 1), "Start", look::kAccent, look::kBackground);
    bindClick(start, m, "OnStartClick");
    look::bindKey(start, "space");
    m.startBtn = &start;
    Object& pause = look::iconButton(first, "Pause", look::rect(0, 0, 1, 1), "pause");
    bindClick(pause, m, "OnPauseClick");
    look::bindKey(pause, "pause");
    m.pauseBtn = &pause;
    m.pausedLabel = &look::label(first, "Paused", look::rect(-0.5f, 1.0f, 2.0f, 0.3f), "Paused", 0.9f, look::kDanger);
    Object& correct = look::iconButton(bar, "Correct", look::rect(0.31f, 0.1f, 0.16f, 0.8f), "settings");
    bindClick(correct, m, "OnCorrectClick");
    m.correctBtn = &correct;
    Object& restart = look::iconButton(bar, "Restart", look::rect(0.54f, 0.1f, 0.16f, 0.8f), "restart");
    bindClick(restart, m, "OnRestartClick");
    Object& quit = look::iconButton(bar, "Quit", look::rect(0.77f, 0.1f, 0.16f, 0.8f), "home");
    bindClick(quit, m, "OnQuitClick");
    layout.controls = {&first, &correct, &restart, &quit};
    // Only while the game record cannot be saved (a full disk): said, not hidden.
    // A child of the clock screen, not of the bar: the bar is a narrow column on wide windows.
    Object& trouble =
        look::label(clock, "RecordTrouble", look::rect(0.02f, 0.405f, 0.96f, 0.04f), "", 0.45f, look::kDanger);
    trouble.drawnLabelText = [&m] { return m.recordTrouble(); };

    // The arbiter's correction: both sides, OK and Cancel.
    Object& panel = look::panel(frame, "CorrectionScreen", look::rect(0, 0, 1, 1), look::kPanelDim, false);
    m.correctionPanel = &panel;
    Object& box = look::panel(panel, "Box", look::rect(0.04f, 0.14f, 0.92f, 0.72f), look::kPanel);
    box.image->corner = 0.04f;
    look::label(box, "Title", look::rect(0.05f, 0.01f, 0.9f, 0.07f), "Correct the clocks", 0.7f, look::kAccent);
    buildCorrectionSide(box, m, 1, 0.09f);
    buildCorrectionSide(box, m, 2, 0.45f);
    bindClick(look::button(box, "Ok", look::rect(0.08f, 0.86f, 0.38f, 0.11f), "OK", look::kGood), m,
              "OnCorrectionOkClick");
    Object& cancel = look::button(box, "Cancel", look::rect(0.54f, 0.86f, 0.38f, 0.11f), "Cancel");
    bindClick(cancel, m, "OnCorrectionCancelClick");
    cancel.button->keys.push_back("back");  // Escape closes the panel, as Cancel does

    const ResultParts result = buildResultPanel(frame, m, layout);
    m.resultBtn = result.button;
    m.resultLabel = result.label;
    m.resultPanel = result.panel;

    const QuestionPanel question = buildQuestionPanel(frame, m, layout);
    // An open question is closed by Escape as by No (both copies of it).
    bindBackTo(*question.screen, "tournamentmanager.confirmationNoClick");
    m.confirmationScreen = question.screen;
    m.confirmationText = question.text;

    layout.columnItems = {&box, result.box, question.box};
    engine.setLayout(screen, GameLayout(std::move(layout)));
}

}  // namespace tw
