/*
 * Runs the tournament screen around one GameClock, which holds the real state of the game; the
 * inspected fields are copies that refresh() renews. onEnable() builds the clock from the
 * preferences, press() starts it and passes the turn, and update() looks for a fallen flag,
 * redraws and asks for the next frame. Each recorded event goes through record_. Panels stop the
 * clock through hold() and release(), which keep a pause made by the players apart from one made
 * by a panel. Once a flag falls or `decided` is set, presses, pauses and corrections are refused.
 */
#include "game/tournament_manager.h"

#include <algorithm>
#include <cassert>

#include "ads/interstitial_ad_scene.h"
#include "engine/engine.h"
#include "game/board_result.h"
#include "game/control_description.h"
#include "game/ended_game.h"
#include "game/prefs_keys.h"
#include "game/referenced_objects.h"
#include "record/game_history.h"
#include "record/game_recorder.h"
#include "timing/clock_text.h"

namespace tw {

using timing::Micros;
using refs::setInteractable;
using refs::setShown;
using refs::setText;

// The game as it ended, kept while its review is open.
struct TournamentEnd {
    // A full copy of the clock, so that its flag, turn and both sides' times can be drawn again as
    // they stood.
    timing::GameClock clock;
    // An ended feed has no recorder but keeps its history and game id, so a result given after the
    // review still reaches the same game.
    RecordFeed record;
    bool decided = false;
    std::string result;  // the result given at the board, if one was
    bool advertShown = false;
};

namespace {
// Must itself parse as a time control: onEnable() takes the parsed value with std::get, which
// throws on a parse error.
constexpr const char* kDefaultControl = "300";
constexpr Micros kMaxCorrection = timing::kMaxPerSide;
constexpr int kBeepSeconds = 5;

constexpr Color kPauseHeld{255, 0, 0, 255};
constexpr Color kPauseReleased{255, 255, 255, 255};

// Truncates to whole milliseconds, so 65,432,789 us becomes 65,432. The clamp keeps a value too
// large for int from wrapping.
int toMs(Micros us) { return int(std::clamp<Micros>(us / timing::kMicrosPerMs, INT32_MIN, INT32_MAX)); }

// Running time until a rising clock's text changes (hourglass: the waiting
// side gains what the mover uses).
Micros untilRisingChange(Micros v) {
    // Below ten seconds the step is a tenth, above it a second: 3,250,000 us gives 50,000 and
    // 12,300,000 us gives 700,000. A value exactly on a step gives a full unit, so the result is
    // never zero.
    const Micros unit = v < 10 * timing::kMicrosPerSecond ? 100'000 : timing::kMicrosPerSecond;
    return unit - v % unit;
}

// `ok` tells the caller whether the text was used; on false the fallback is returned and the
// caller decides what to log.
timing::TimeControl parseOr(std::string_view text, const timing::TimeControl& fallback, bool& ok) {
    timing::ParseResult r = timing::parseTimeControl(text);
    ok = std::holds_alternative<timing::TimeControl>(r);
    return ok ? std::get<timing::TimeControl>(r) : fallback;
}
}  // namespace

void TournamentManager::describe(Inspector& ins) {
    ins.ref("clockLabel1", clockLabel1);
    ins.ref("clockLabel2", clockLabel2);
    ins.ref("infoLabel1", infoLabel1);
    ins.ref("infoLabel2", infoLabel2);
    ins.ref("nameLabel1", nameLabel1);
    ins.ref("nameLabel2", nameLabel2);
    ins.ref("whitePlayer", whitePlayer);
    ins.ref("blackPlayer", blackPlayer);
    ins.ref("flagPanel1", flagPanel1);
    ins.ref("flagPanel2", flagPanel2);
    ins.ref("flagText1", flagText1);
    ins.ref("flagText2", flagText2);
    ins.ref("startBtn", startBtn);
    ins.ref("pauseBtn", pauseBtn);
    ins.ref("pausedLabel", pausedLabel);
    ins.ref("correctBtn", correctBtn);
    ins.ref("controlLabel1", controlLabel1);
    ins.ref("controlLabel2", controlLabel2);
    ins.ref("keyHint", keyHint);
    ins.ref("correctionPanel", correctionPanel);
    ins.ref("correctionText1", correctionText1);
    ins.ref("correctionText2", correctionText2);
    ins.ref("confirmationScreen", confirmationScreen);
    ins.ref("confirmationText", confirmationText);
    ins.ref("resultBtn", resultBtn);
    ins.ref("resultPanel", resultPanel);
    ins.ref("resultLabel", resultLabel);
    ins.ref("btnClickSound", btnClickSound);
    ins.ref("beepSound", beepSound);
    ins.ref("inter", static_cast<Component*>(inter));

    ins.field("remaining1", remaining1);
    ins.field("remaining2", remaining2);
    ins.field("moves1", moves1);
    ins.field("moves2", moves2);
    ins.field("turn", turn);
    ins.field("flag", flag);
    ins.field("stage1", stage1);
    ins.field("stage2", stage2);
    ins.field("delay1", delay1);
    ins.field("delay2", delay2);
    ins.field("periods1", periods1);
    ins.field("periods2", periods2);
    ins.field("paused", paused);
    ins.field("decided", decided);
    ins.field("correctMain1", correctMain1);
    ins.field("correctMain2", correctMain2);
    ins.field("correctMoves1", correctMoves1);
    ins.field("correctMoves2", correctMoves2);

    ins.handler("OnStartClick", [this] { OnStartClick(); });
    ins.handler("OnPlayer1Click", [this] { OnPlayer1Click(); });
    ins.handler("OnPlayer2Click", [this] { OnPlayer2Click(); });
    ins.handler("OnPauseClick", [this] { OnPauseClick(); });
    ins.handler("OnCorrectClick", [this] { OnCorrectClick(); });
    ins.handler("OnCorrectionOkClick", [this] { OnCorrectionOkClick(); });
    ins.handler("OnCorrectionCancelClick", [this] { OnCorrectionCancelClick(); });
    // The correction steppers: +/- a minute, ten seconds, a second, a move.
    for (int side : {1, 2}) {
        const std::string s = std::to_string(side);
        // Steps are in milliseconds, the unit of correctMain1 and correctMain2. Side and name make
        // the handler's name, as in "correct1MinPlus" or "correct2SecMinus", and the screen's
        // buttons must call exactly these.
        static const std::pair<const char*, int> kTimeSteps[] = {{"MinPlus", 60'000}, {"MinMinus", -60'000},
                                                                 {"TenPlus", 10'000}, {"TenMinus", -10'000},
                                                                 {"SecPlus", 1'000},  {"SecMinus", -1'000}};
        for (auto [name, step] : kTimeSteps)
            ins.handler("correct" + s + name, [this, side, step = step] { correctTime(side, step); });
        ins.handler("correct" + s + "MovePlus", [this, side] { correctMoves(side, +1); });
        ins.handler("correct" + s + "MoveMinus", [this, side] { correctMoves(side, -1); });
    }
    ins.handler("OnRestartClick", [this] { OnRestartClick(); });
    ins.handler("OnQuitClick", [this] { OnQuitClick(); });
    ins.handler("confirmationYesClick", [this] { confirmationYesClick(); });
    ins.handler("confirmationNoClick", [this] { confirmationNoClick(); });
    ins.handler("OnFlagRestartClick", [this] { OnFlagRestartClick(); });
    ins.handler("OnFlagMenuClick", [this] { OnFlagMenuClick(); });
    ins.handler("OnFlagReviewClick", [this] { OnFlagReviewClick(); });
    ins.handler("OnResultClick", [this] { OnResultClick(); });
    ins.handler("OnResultCancelClick", [this] { OnResultCancelClick(); });
    // Handler names count from 1 while the table counts from 0: "OnResult1Click" passes choice 1,
    // which OnResultPick() turns back into index 0.
    for (std::size_t i = 0; i < kBoardResults.size(); ++i)
        ins.handler("OnResult" + std::to_string(i + 1) + "Click", [this, i] { OnResultPick(int(i) + 1); });
}

void TournamentManager::awake() {
    assert(clockLabel1 && clockLabel2 && infoLabel1 && infoLabel2 && whitePlayer && blackPlayer && flagPanel1 &&
           flagPanel2 && startBtn && pauseBtn && correctBtn && correctionPanel && confirmationScreen &&
           confirmationText && "tournamentmanager: a part of the screen is not wired");
}

// ---- activation and the per-frame handler ----

void TournamentManager::onEnable() {
    // Reads the settings anew on each activation. A control that can't be parsed is logged and
    // replaced, so the screen always gets a playable clock: White falls back to the default, Black
    // to White's control.
    PreferenceStore& prefs = *services().prefs;
    Log* log = services().log;
    const std::string whiteText = prefs.getString(keys::timeControl);
    const std::string blackText = prefs.getString(keys::timeControlBlack);
    bool ok = false;
    const timing::TimeControl fallback = std::get<timing::TimeControl>(timing::parseTimeControl(kDefaultControl));
    timing::TimeControl white = parseOr(whiteText, fallback, ok);
    if (!ok && log) log->debug("timeControl \"" + whiteText + "\" is not a time control; playing " + kDefaultControl);
    // Black starts as a copy of White, so an empty or unreadable Black control means equal time.
    timing::TimeControl black = white;
    if (!blackText.empty()) {
        black = parseOr(blackText, white, ok);
        if (!ok && log) log->debug("timeControlBlack \"" + blackText + "\" is not a time control; no time odds");
    }
    controlText_ = timing::formatTimeControl(white);
    if (!(black == white)) controlText_ += " / " + timing::formatTimeControl(black);
    clock_.emplace(white, black);

    const std::int32_t warning = prefs.getInt(keys::lowTimeWarning);
    // The preference is in seconds, this field in milliseconds, with 0 for off: -1 gives 0, a
    // missing value or 0 gives 10,000, 20 gives 20,000, and 5000 is cut to 3600 and gives
    // 3,600,000.
    lowTimeMs_ = warning < 0 ? 0 : (warning == 0 ? 10 : std::min(warning, 3600)) * 1000;
    lowTimeSaid_ = {false, false};

    setText(nameLabel1, playerName(1));
    setText(nameLabel2, playerName(2));
    setText(controlLabel1, describeControl(white));
    setText(controlLabel2, describeControl(black));
    setShown(startBtn, true);
    setShown(pauseBtn, false);
    setShown(pausedLabel, false);
    setInteractable(correctBtn, false);
    setInteractable(whitePlayer, false);
    setInteractable(blackPlayer, true);  // Black's press starts White's clock
    refresh(now());
    // Back from the review of the game that ended here: that game, as it ended.
    if (std::optional<std::any> kept = takeEndedGame(engine(), type_.screen))
        if (const auto* end = std::any_cast<TournamentEnd>(&*kept)) restoreEnded(*end);
}

// Puts the kept game over the fresh one that onEnable() has just set up. It calls showFlag() and
// not announceFlag(), because the flag is already in the record.
void TournamentManager::restoreEnded(const TournamentEnd& end) {
    if (!end.clock.flag()) return;  // only a flagged game offers its review
    clock_ = end.clock;
    record_ = end.record;
    advertShown_ = end.advertShown;
    setShown(startBtn, false);
    setShown(keyHint, false);
    showFlag();
    // `decided` keeps the result button hidden, so a game that was given its result before the
    // review isn't asked for another.
    if (end.decided) {
        decided = true;
        setText(resultLabel, end.result);
        setShown(resultLabel, true);
    }
    refresh(now());
}

// The per-frame order matters: the clock is brought up to date first, then the flag is announced,
// then the labels are drawn from that state at the same time `t`, and last the next frame is
// booked.
void TournamentManager::update() {
    if (services().keys && services().keys->isHeld("escape") && !confirmationScreen->activeSelf())
        openConfirmation(1, "Are you sure, you want to quit?");
    if (!clock_) return;
    const Micros t = now();
    // Comparing the flag before and after observe() announces it once. A flag found by press() is
    // announced there and is already set when the next frame gets here.
    const bool wasFlagged = clock_->flag() != 0;
    clock_->observe(t);
    if (!wasFlagged && clock_->flag()) announceFlag();
    if (clock_->started() && !clock_->paused() && !clock_->flag()) engine().markClockRunning();
    refresh(t);
    scheduleNextFrame(t);
}

Micros TournamentManager::now() const { return engine().clockUs(); }

std::string TournamentManager::playerName(int side) const {
    std::string name = services().prefs->getString(side == 1 ? keys::whitePlayerName : keys::blackPlayerName);
    return name.empty() ? (side == 1 ? "White" : "Black") : name;
}

// Copies the clock's state into the inspected fields before drawing. showSide() and lowTimeBeep()
// read `turn` and `flag` from those fields, so the copies must be made before the calls below.
void TournamentManager::refresh(Micros t) {
    const timing::SideView w = clock_->view(1, t), b = clock_->view(2, t);
    remaining1 = toMs(w.main);
    remaining2 = toMs(b.main);
    moves1 = w.moves;
    moves2 = b.moves;
    stage1 = w.stage;
    stage2 = b.stage;
    delay1 = toMs(w.delay);
    delay2 = toMs(b.delay);
    periods1 = w.periods;
    periods2 = b.periods;
    turn = clock_->turn();
    flag = clock_->flag();
    paused = clock_->paused();
    const bool running = clock_->started() && !paused && !flag;
    showSide(1, w, running && turn == 1);
    showSide(2, b, running && turn == 2);
    // Only what the players could give a result from: a pause, or the end.
    const bool resultOpen = resultPanel && resultPanel->activeSelf();
    if (resultBtn)
        setShown(resultBtn, !decided && !resultOpen && clock_->started() && (paused || flag) &&
                                !(correctionPanel && correctionPanel->activeSelf()) &&
                                !(confirmationScreen && confirmationScreen->activeSelf()));
}

void TournamentManager::showSide(int side, const timing::SideView& v, bool running) {
    Object* digits = side == 1 ? clockLabel1 : clockLabel2;
    Object* player = side == 1 ? whitePlayer : blackPlayer;
    // In overtime the big figure is the period (or block) that is running.
    const Micros shown = v.inOvertime ? v.delay : v.main;
    setText(digits, timing::formatClock(shown));
    // The button's look gives the ink of every label on it; the digits'
    // colour says the same for whoever reads the scene.
    const bool low = running && lowTimeMs_ > 0 && shown < Micros(lowTimeMs_) * 1000;
    const Button::Look look = low ? lowTimeLook : runningLook;
    if (player->button) {
        // Remembers the idle look the button was built with the first time through. Later calls
        // overwrite `idle` with the paused look, so without this copy the built look could not be
        // put back.
        auto& built = builtIdle_[side - 1];
        if (!built) built = player->button->idle;
        // Paused, the side on move keeps its colour, muted: whose move it is shows.
        const bool pausedOnMove = clock_->started() && clock_->paused() && !clock_->flag() && clock_->turn() == side;
        player->button->idle = pausedOnMove ? std::optional(pausedLook) : *built;
        // Before the start Black's button starts White's clock: no colour yet.
        player->button->live = clock_->started() ? std::optional(look) : player->button->idle;
        if (digits->label) {
            // The digits take the ink of the look that is being drawn: the live one while this
            // side runs, otherwise the idle one, or the live one when the button has no idle look.
            const Button::Look& drawn = running ? look : player->button->idle.value_or(look);
            digits->label->color = drawn.ink;
        }
    }
    if (running) lowTimeBeep(v);
    announceLowTime(side, low, shown);
    setText(side == 1 ? infoLabel1 : infoLabel2,
            describeSide(clock_->control(side), v, clock_->started() && flag != side));
}

// Called only for the running side, so `turn` is the side that `v` belongs to. It beeps once for
// each of the last five seconds, whatever the low-time mark is, but a mark of 0 turns the beeps
// off too.
void TournamentManager::lowTimeBeep(const timing::SideView& v) {
    if (lowTimeMs_ == 0 ||
        (!v.inOvertime && v.delay > 0 && v.main > 0 &&
         timing::stageForMove(clock_->control(turn), v.moves + 1).stage->addition == timing::Addition::SimpleDelay))
        return;  // nothing falls while a simple delay runs
    const Micros falling = v.inOvertime ? v.delay : v.main;
    // Rounds up, so 4.2 s left counts as second 5 and exactly 4 s as second 4; at zero nothing
    // sounds. beepedSecond_ only goes down during a move, which stops repeated frames in one
    // second from beeping again.
    const int second = int((falling + timing::kMicrosPerSecond - 1) / timing::kMicrosPerSecond);
    if (second >= 1 && second <= kBeepSeconds && second < beepedSecond_) {
        beepedSecond_ = second;
        if (Audio* audio = services().audio; audio && beepSound) audio->playOnce(*beepSound);
    }
}

// `said` survives the opponent's turn, when `low` is false: a side waiting at 8 s with a 10 s mark
// isn't announced again on its next move. Rising to 12 s clears it.
void TournamentManager::announceLowTime(int side, bool low, Micros shown) {
    bool& said = lowTimeSaid_[side - 1];
    // Time given back (an increment, a new period, a correction) ends the
    // warning; the next fall below the mark is a new one.
    if (lowTimeMs_ == 0 || shown >= Micros(lowTimeMs_) * 1000) said = false;
    if (!low || said) return;
    said = true;
    if (Announcer* announcer = services().announcer)
        announcer->announce(playerName(side) + " has under " + std::to_string(lowTimeMs_ / 1000) + " seconds");
}

// Books the next frame for the earliest moment at which something on screen changes or the flag
// falls. A clock that is unstarted, paused or flagged books nothing, so whoever sets it running
// must ask for a frame, as press() and setPaused() do.
void TournamentManager::scheduleNextFrame(Micros t) {
    if (!clock_->started() || clock_->paused() || clock_->flag()) return;
    const int mover = clock_->turn();
    const timing::SideView v = clock_->view(mover, t);
    Micros wait = clock_->untilFlag(t);
    // During a simple delay the main time stands still, so the delay's own countdown decides when
    // to draw next. The move being played is the completed moves plus one.
    const bool delaying = !v.inOvertime && v.delay > 0 &&
                          timing::stageForMove(clock_->control(mover), v.moves + 1).stage->addition ==
                              timing::Addition::SimpleDelay;
    wait = std::min(wait, timing::untilDisplayChange(delaying ? v.delay : v.inOvertime ? v.delay : v.main));
    // With an hourglass on both sides the waiting clock rises while the mover's falls, and its
    // text may change first.
    if (clock_->control(1).hourglass && clock_->control(2).hourglass)
        wait = std::min(wait, untilRisingChange(clock_->view(3 - mover, t).main));
    // At least one millisecond ahead, so a wait of 0 can't book frame after frame at the same
    // instant. wakeAt() takes seconds: 50,000 us becomes 0.05.
    engine().wakeAt(engine().time() + double(std::max<Micros>(wait, 1000)) / 1e6);
}

// ---- presses ----

void TournamentManager::OnStartClick() {
    refs::playClick(*this, btnClickSound);
    press(0);
}
void TournamentManager::OnPlayer1Click() { press(1); }
void TournamentManager::OnPlayer2Click() { press(2); }

// Side 0 is the Start button, 1 White and 2 Black. Start counts only before the game has begun.
// The clock is given the input's time, while the drawing uses now().
void TournamentManager::press(int side) {
    if (!clock_ || clock_->flag() || decided) return;
    const Micros at = engine().inputTimeUs();
    if (!clock_->started()) {
        // Black's press or Start starts White's clock; White's does nothing.
        if (side == 1 || !clock_->start(at)) return;
        record_.begin(services().recorder, services().history,
                      {type_.recordType, controlText_, playerName(1), playerName(2)});
        setShown(startBtn, false);
        setShown(keyHint, false);
        setShown(pauseBtn, true);
        setInteractable(correctBtn, true);
    } else if (side != 0) {
        std::optional<timing::PressRecord> r = clock_->press(side, at);
        // The move is recorded before the flag is looked at, because announceFlag() ends the
        // record and a later move() would be dropped.
        if (r) record_.move(*r);
        if (clock_->flag()) {
            announceFlag();
            refresh(now());
            return;
        }
        // No record means the clock did not take the press, so the buttons and the beep countdown
        // stay as they are.
        if (!r) return;
    } else {
        return;
    }
    // One above the highest beep second, so the new mover can hear all five: with 6 here, second 5
    // passes the "less than" test.
    beepedSecond_ = kBeepSeconds + 1;
    setInteractable(whitePlayer, clock_->turn() == 1);
    setInteractable(blackPlayer, clock_->turn() == 2);
    refresh(now());
    // Asks for a frame at once; its update() then books the following ones from the new mover's
    // clock.
    engine().wakeAt(engine().time());
}

// The unfinished move must be handed over before end(), which drops the recorder. The result goes
// to the other side: when White (1) loses on time, it is "0-1".
void TournamentManager::announceFlag() {
    showFlag();
    if (std::optional<timing::PressRecord> unfinished = clock_->flagged()) record_.flag(*unfinished);
    const int loser = clock_->flag();
    record_.end(loser == 1 ? "0-1" : "1-0", "flag");
}

// Only the screen's part of a flag, kept free of recording so that restoreEnded() can use it too.
// The winner is 3 - loser: 2 for 1, and 1 for 2.
void TournamentManager::showFlag() {
    const int loser = clock_->flag();
    Object* panel = loser == 1 ? flagPanel1 : flagPanel2;
    setText(loser == 1 ? flagText1 : flagText2,
            playerName(loser) + " lost on time\n" + playerName(3 - loser) + " wins");
    setShown(panel, true);
    setShown(pauseBtn, false);
    setShown(pausedLabel, false);
    setInteractable(correctBtn, false);
    setInteractable(whitePlayer, false);
    setInteractable(blackPlayer, false);
}

// ---- pause and correction ----

void TournamentManager::OnPauseClick() {
    refs::playClick(*this, btnClickSound);
    if (!clock_ || !clock_->started() || clock_->flag() || decided) return;
    // A press on the pause button takes the pause over from the panels. If a player resumes or
    // pauses by hand while a question is open, closing the question changes nothing, because its
    // bit is gone.
    heldBy_ = 0;
    setPaused(!clock_->paused(), engine().inputTimeUs());
}

// Each open panel has a bit in heldBy_. The first panel to stop a running clock sets its bit, and
// further panels join it. A clock paused with no bits set was paused by the players, so it is left
// alone and closing the panel won't resume it.
void TournamentManager::hold(HoldingPanel panel) {
    if (!clock_ || !clock_->started() || clock_->flag() || decided) return;
    const unsigned bit = static_cast<unsigned>(panel);
    if (!clock_->paused()) {
        setPaused(true, engine().inputTimeUs());
        heldBy_ |= bit;
    } else if (heldBy_) {
        heldBy_ |= bit;
    }
}

void TournamentManager::release(HoldingPanel panel) {
    const unsigned bit = static_cast<unsigned>(panel);
    if (!(heldBy_ & bit)) return;
    heldBy_ &= ~bit;
    if (decided) return;  // the game is over: nothing resumes
    // The clock resumes only when the last holding panel closes: with a correction and a question
    // both open, answering the question leaves the correction's bit set and the clock stopped.
    if (!heldBy_ && clock_->paused()) setPaused(false, engine().inputTimeUs());
}

void TournamentManager::setPaused(bool value, Micros at) {
    if (value) clock_->pause(at);
    else clock_->resume(at);
    // Read back from the clock, so the icon, label and buttons show what the clock did and not
    // what was asked for.
    paused = clock_->paused();
    if (Object* icon = refs::firstChild(pauseBtn); icon && icon->image)
        icon->image->color = paused ? kPauseHeld : kPauseReleased;
    setShown(pausedLabel, paused);
    setInteractable(whitePlayer, !paused && clock_->turn() == 1);
    setInteractable(blackPlayer, !paused && clock_->turn() == 2);
    refresh(now());
    if (!paused) engine().wakeAt(engine().time());
}

void TournamentManager::OnCorrectClick() {
    refs::playClick(*this, btnClickSound);
    // Refused while the panel is open, since a second click would overwrite the values already
    // stepped there.
    if (!clock_ || !clock_->started() || clock_->flag() || decided || correctionPanel->activeSelf()) return;
    const Micros at = engine().inputTimeUs();
    hold(HoldingPanel::Correction);
    // Both sides are read at the instant passed on to the pause, so the panel starts from the
    // times at which the clock was stopped.
    const timing::SideView w = clock_->view(1, at), b = clock_->view(2, at);
    correctMain1 = toMs(w.main);
    correctMain2 = toMs(b.main);
    correctMoves1 = w.moves;
    correctMoves2 = b.moves;
    showCorrection();
    setShown(correctionPanel, true);
}

void TournamentManager::correctTime(int side, int stepMs) {
    refs::playClick(*this, btnClickSound);
    int& main = side == 1 ? correctMain1 : correctMain2;
    // Widened to 64 bits before adding, so the step can't overflow int. 30,000 ms less a minute
    // stops at 0.
    main = int(std::clamp<Micros>(Micros(main) + stepMs, 0, kMaxCorrection / timing::kMicrosPerMs));
    showCorrection();
}

void TournamentManager::correctMoves(int side, int step) {
    refs::playClick(*this, btnClickSound);
    int& moves = side == 1 ? correctMoves1 : correctMoves2;
    moves = std::clamp(moves + step, 0, 9999);
    showCorrection();
}

void TournamentManager::showCorrection() {
    auto text = [](int ms, int moves) {
        return timing::formatClock(Micros(ms) * timing::kMicrosPerMs) + "   " + std::to_string(moves) +
               (moves == 1 ? " move" : " moves");
    };
    setText(correctionText1, text(correctMain1, correctMoves1));
    setText(correctionText2, text(correctMain2, correctMoves2));
}

void TournamentManager::OnCorrectionOkClick() {
    refs::playClick(*this, btnClickSound);
    if (!clock_ || !correctionPanel->activeSelf()) return;
    const Micros at = engine().inputTimeUs();
    for (int side : {1, 2}) {
        // Taken before correct() changes the clock, because the record needs both the old and the
        // new values.
        const timing::SideView before = clock_->view(side, at);
        const Micros main = Micros(side == 1 ? correctMain1 : correctMain2) * timing::kMicrosPerMs;
        const int moves = side == 1 ? correctMoves1 : correctMoves2;
        if (!clock_->correct(side, main, moves)) continue;
        // The panel shows whole milliseconds: a side left as it was is no correction.
        if (toMs(before.main) == toMs(main) && before.moves == moves) continue;
        record_.correction(side, before.main, before.moves, main, moves);
    }
    closeCorrection();
}

void TournamentManager::OnCorrectionCancelClick() {
    refs::playClick(*this, btnClickSound);
    if (correctionPanel->activeSelf()) closeCorrection();
}

// The panel is hidden before refresh(), which shows the result button only while no correction is
// open. The refresh is needed even when release() resumes nothing.
void TournamentManager::closeCorrection() {
    setShown(correctionPanel, false);
    release(HoldingPanel::Correction);
    refresh(now());
}

// ---- the result at the board ----

void TournamentManager::OnResultClick() {
    refs::playClick(*this, btnClickSound);
    // A result can be given only from a standing clock, paused or flagged.
    if (!clock_ || decided || !clock_->started() || !(clock_->paused() || clock_->flag()) || !resultPanel) return;
    setShown(resultPanel, true);
    refresh(now());
}

void TournamentManager::OnResultCancelClick() {
    refs::playClick(*this, btnClickSound);
    setShown(resultPanel, false);
    if (clock_) refresh(now());
}

void TournamentManager::OnResultPick(int choice) {
    refs::playClick(*this, btnClickSound);
    if (!resultPanel || !resultPanel->activeSelf() || choice < 1 || choice > int(kBoardResults.size())) return;
    const BoardResult& given = kBoardResults[std::size_t(choice - 1)];
    setShown(resultPanel, false);
    // Ends a game still being recorded, or replaces the result of one that ended on time. Either
    // way the recorder is dropped, so the "*" that leave() sends later has no effect.
    record_.giveResult(given.result, given.reason);
    // Set before refresh() so that the result button goes away. The clock stays paused, since
    // release() resumes nothing once this is set.
    decided = true;
    if (resultLabel) {
        setText(resultLabel, given.text);
        setShown(resultLabel, true);
    }
    // Ended on the board: the clocks stand as they are.
    setShown(pauseBtn, false);
    setShown(pausedLabel, false);
    setInteractable(correctBtn, false);
    setInteractable(whitePlayer, false);
    setInteractable(blackPlayer, false);
    refresh(now());
}

// ---- leaving: confirmation, restart, menu ----

void TournamentManager::openConfirmation(std::int32_t value, const char* question) {
    services().prefs->setInt(keys::confirmation, value);
    setShown(confirmationScreen, true);
    setText(confirmationText, question);
    // A question stops a running game until it is answered.
    hold(HoldingPanel::Question);
}

void TournamentManager::OnRestartClick() {
    refs::playClick(*this, btnClickSound);
    openConfirmation(3, "Are you sure, you want to restart?");
}

void TournamentManager::OnQuitClick() {
    refs::playClick(*this, btnClickSound);
    openConfirmation(2, "Are you sure, you want to proceed to main menu?");
}

void TournamentManager::confirmationYesClick() {
    refs::playClick(*this, btnClickSound);
    PreferenceStore& prefs = *services().prefs;
    switch (prefs.getInt(keys::confirmation)) {
        // Loading the same screen again is the restart.
        case 3: leave(type_.screen, "restart"); break;
        case 2:
            prefs.setInt(keys::gameMode, 1);
            leave(kMainMenu, "quit");
            break;
        case 1:
            record_.end("*", "quit");
            engine().quit();
            break;
        default: break;  // an unknown value leaves the panel open
    }
}

void TournamentManager::confirmationNoClick() {
    refs::playClick(*this, btnClickSound);
    setShown(confirmationScreen, false);
    release(HoldingPanel::Question);
}

void TournamentManager::OnFlagRestartClick() {
    refs::playClick(*this, btnClickSound);
    leave(type_.screen, "restart");
}

void TournamentManager::OnFlagReviewClick() {
    refs::playClick(*this, btnClickSound);
    // Stored before leave(), so the review screen finds its game when it is loaded.
    services().prefs->setInt(keys::reviewGame, static_cast<std::int32_t>(record_.gameId()));
    // Leaving comes before keeping, so the copy carries advertShown_ as leave() sets it, and
    // leaving again after the review shows no second advert. It is kept under this screen's name,
    // which onEnable() asks for.
    leave(kGameReview, "quit");
    if (clock_)
        keepEndedGame(
            engine(), type_.screen,
            TournamentEnd{*clock_, record_, decided, resultLabel ? resultLabel->label->text : "", advertShown_});
}

void TournamentManager::OnFlagMenuClick() {
    refs::playClick(*this, btnClickSound);
    services().prefs->setInt(keys::gameMode, 1);
    leave(kMainMenu, "quit");
}

void TournamentManager::leave(const char* screen, const char* reason) {
    // Does nothing when a flag or a board result has already ended the record; otherwise the game
    // is kept as unfinished.
    record_.end("*", reason);
    // No advert while a game runs: at most one, as the players leave a
    // finished game.
    if (clock_ && clock_->flag() && inter && !advertShown_) {
        advertShown_ = true;
        inter->ShowInterstitial();
    }
    engine().loadScreen(screen);
}

}  // namespace tw
