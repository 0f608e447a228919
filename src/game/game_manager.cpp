/*
 * Runs two countdown clocks from button handlers and a per-frame update. A press plays the click
 * and starts a sequence that changes start, white, black or pause after its wait; update() then
 * takes the frame time off the side whose flag is set, and gameOver() shows the panel once the
 * digits read zero. The preference store carries the budget, names, move counts and the pending
 * question between these steps. The record opens at Start, takes a press after each endMove() and
 * is closed on time-up, restart or quit. Leaving for the review packs the state into
 * SameOrEachEnd, which onEnable() puts back.
 */
#include "game/game_manager.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "ads/interstitial_ad_scene.h"
#include "engine/engine.h"
#include "game/board_result.h"
#include "game/clock_figures.h"
#include "game/ended_game.h"
#include "game/referenced_objects.h"
#include "record/game_history.h"
#include "record/game_recorder.h"

namespace tw {

using refs::kAdvertDelay;
using refs::kButtonDelay;
using refs::setInteractable;
using refs::setShown;
using refs::setText;

// The game as time ran out, kept while its review is open: the controller's
// fields and what its labels and panels showed.
struct SameOrEachEnd {
    bool start = false, white = false, black = false, pause = false;
    float time1 = 0, time2 = 0;
    RecordFeed record;
    std::int64_t lastPressUs = 0;
    // When false, `result` stays empty and restoreEnded() leaves the result label alone.
    bool decided = false;
    std::string result;
    int loser = 0;  // whose game-over panel shows
    std::string message;
    std::array<std::string, 8> texts;  // both sides' hours, minutes, seconds and moves
};

namespace {
constexpr Color kPauseHeld{255, 0, 0, 255};
constexpr Color kPauseReleased{255, 255, 255, 255};

void setIconColor(Object* pauseButton, Color color) {
    Object* icon = refs::firstChild(pauseButton);
    assert(icon->image && "the pause button's first child must carry the pause icon");
    icon->image->color = color;
}
}  // namespace

void GameManager::describe(Inspector& ins) {
    ins.ref("clockScreen", clockScreen);
    ins.ref("startMenu", startMenu);
    ins.ref("whitePlayerMessage", whitePlayerMessage);
    ins.ref("whitePlayerName", whitePlayerName);
    ins.ref("blackPlayerName", blackPlayerName);
    ins.ref("timeSetting", timeSetting);
    ins.ref("pauseBtn", pauseBtn);
    ins.field("start", start);
    ins.field("white", white);
    ins.field("black", black);
    ins.ref("btnClickSound", btnClickSound);
    ins.field("pause", pause);
    ins.ref("whitePlayer", whitePlayer);
    ins.ref("blackPlayer", blackPlayer);
    ins.ref("gameOver1", gameOver1);
    ins.ref("gameOver2", gameOver2);
    ins.ref("moves1", moves1);
    ins.ref("moves2", moves2);
    ins.field("time1", time1);
    ins.ref("hourLabel1", hourLabel1);
    ins.ref("minLabel1", minLabel1);
    ins.ref("secLabel1", secLabel1);
    ins.field("time2", time2);
    ins.ref("hourLabel2", hourLabel2);
    ins.ref("minLabel2", minLabel2);
    ins.ref("secLabel2", secLabel2);
    ins.ref("confirmationScreen", confirmationScreen);
    ins.ref("confirmationText", confirmationText);
    ins.ref("inter", static_cast<Component*>(inter));

    ins.handler("OnStartClick", [this] { OnStartClick(); });
    ins.handler("OnPlayer1Click", [this] { OnPlayer1Click(); });
    ins.handler("OnPlayer2Click", [this] { OnPlayer2Click(); });
    ins.handler("OnPauseClick", [this] { OnPauseClick(); });
    ins.handler("OnSettingClick", [this] { OnSettingClick(); });
    ins.handler("OnQuitClick", [this] { OnQuitClick(); });
    ins.handler("OnRestartClick", [this] { OnRestartClick(); });
    ins.handler("confirmationYesClick", [this] { confirmationYesClick(); });
    ins.handler("confirmationNoClick", [this] { confirmationNoClick(); });
    ins.handler("OnReviewClick", [this] { OnReviewClick(); });
    ins.ref("resultBtn", resultBtn);
    ins.ref("resultPanel", resultPanel);
    ins.ref("resultLabel", resultLabel);
    ins.field("decided", decided);
    ins.handler("OnResultClick", [this] { OnResultClick(); });
    ins.handler("OnResultCancelClick", [this] { OnResultCancelClick(); });
    // The names count from 1 while the table counts from 0: i = 0 registers "OnResult1Click" and
    // passes 1, which OnResultPick() turns back into entry 0. A longer table gets its extra
    // handlers here by itself.
    for (std::size_t i = 0; i < kBoardResults.size(); ++i)
        ins.handler("OnResult" + std::to_string(i + 1) + "Click", [this, i] { OnResultPick(int(i) + 1); });
}

// ---- the result at the board ----

void GameManager::showResultButton() {
    if (!resultBtn) return;  // a screen without the result at the board
    const bool over = (gameOver1 && gameOver1->activeSelf()) || (gameOver2 && gameOver2->activeSelf());
    const bool asked = (confirmationScreen && confirmationScreen->activeSelf()) ||
                       (resultPanel && resultPanel->activeSelf()) || (timeSetting && timeSetting->activeSelf());
    // Paused after Start with the record running and no panel open, the button shows. Once a
    // time-up panel is up it shows even if the record no longer runs, so the players can still
    // enter a result. An open question, result panel or settings panel hides it.
    setShown(resultBtn, !decided && !asked && start && (pause || over) && (record_.recording() || over));
}

void GameManager::OnResultClick() {
    refs::playClick(*this, btnClickSound);
    if (decided || !resultBtn || !resultBtn->activeSelf()) return;
    setShown(resultPanel, true);
    // Called again at once because the panel just opened counts as a question, which hides the
    // button without waiting for the next update().
    showResultButton();
}

void GameManager::OnResultCancelClick() {
    refs::playClick(*this, btnClickSound);
    setShown(resultPanel, false);
    showResultButton();
}

void GameManager::OnResultPick(int choice) {
    refs::playClick(*this, btnClickSound);
    // A pick that arrives with the panel closed, or outside 1 to the table's size, does nothing
    // beyond the click sound. This check also keeps the index below in range.
    if (!resultPanel || !resultPanel->activeSelf() || choice < 1 || choice > int(kBoardResults.size())) return;
    const BoardResult& given = kBoardResults[std::size_t(choice - 1)];
    setShown(resultPanel, false);
    record_.giveResult(given.result, given.reason);
    // Holds the clocks for good: waitForPauseClick() returns early on it, and answering No to a
    // confirmation sets pause to this value instead of false.
    decided = true;
    // Ended on the board: the clocks stand as they are.
    pause = true;
    if (resultLabel) {
        setText(resultLabel, given.text);
        setShown(resultLabel, true);
    }
    setShown(pauseBtn, false);
    setInteractable(whitePlayer, false);
    setInteractable(blackPlayer, false);
    showResultButton();
}

// Binds one player's half of the fields. The time and the two turn flags are references, so a Side
// passed by value still writes to the members. Its loser is the player itself, since the keys are
// used when that player's time runs out.
GameManager::Side GameManager::side(int player) {
    if (player == 1)
        return Side{time1,
                    hourLabel1,
                    minLabel1,
                    secLabel1,
                    gameOver1,
                    moves1,
                    whitePlayer,
                    blackPlayer,
                    white,
                    black,
                    keys::whitePlayerName,
                    keys::blackPlayerName,
                    keys::whiteMove};
    // Any number but 1 gives the second player, with own and other swapped throughout.
    return Side{time2,
                hourLabel2,
                minLabel2,
                secLabel2,
                gameOver2,
                moves2,
                blackPlayer,
                whitePlayer,
                black,
                white,
                keys::blackPlayerName,
                keys::whitePlayerName,
                keys::blackMove};
}

// ---- activation and the per-frame handler ----

void GameManager::onEnable() {
    // The order matters: the labels first get the budget of a fresh game, and a kept game restored
    // at the end overwrites them. Only labels are set here for a fresh game; time1 and time2 get
    // their values in waitForStartClick().
    PreferenceStore& prefs = *services().prefs;
    setText(whitePlayerMessage, " " + prefs.getString(keys::whitePlayerName) + " are you ready ?");
    setText(whitePlayerName, " " + prefs.getString(keys::whitePlayerName));
    setText(blackPlayerName, " " + prefs.getString(keys::blackPlayerName));
    showBudget(hourLabel1, minLabel1, secLabel1);
    showBudget(hourLabel2, minLabel2, secLabel2);
    startSequence(waitforShow(inter, kAdvertDelay));
    // Back from the review of the game that ended here: that game, as it ended.
    if (std::optional<std::any> kept = takeEndedGame(engine(), type_.screen))
        if (const auto* end = std::any_cast<SameOrEachEnd>(&*kept)) restoreEnded(*end);
}

// Saving and restoring both walk this array by index, so it fixes which text belongs to which
// label. Its length must match SameOrEachEnd::texts.
std::array<Object*, 8> GameManager::sideLabels() const {
    return {hourLabel1, minLabel1, secLabel1, hourLabel2, minLabel2, secLabel2, moves1, moves2};
}

void GameManager::restoreEnded(const SameOrEachEnd& end) {
    start = end.start;
    white = end.white;
    black = end.black;
    pause = end.pause;
    time1 = end.time1;
    time2 = end.time2;
    // The feed comes back with the clocks, so that a result picked now, or another trip to the
    // review, still refers to this game's record.
    record_ = end.record;
    lastPressUs_ = end.lastPressUs;
    const std::array<Object*, 8> labels = sideLabels();
    for (std::size_t i = 0; i < labels.size(); ++i) setText(labels[i], end.texts[i]);
    setShown(startMenu, false);
    setShown(clockScreen, true);
    Object* over = end.loser == 1 ? gameOver1 : gameOver2;
    setShown(over, true);
    setText(refs::firstChild(over), end.message);
    // The snapshot does not hold the state of these buttons; they are set again just as gameOver()
    // sets them.
    setShown(pauseBtn, false);
    setInteractable(whitePlayer, false);
    setInteractable(blackPlayer, false);
    if (end.decided) {
        decided = true;
        setText(resultLabel, end.result);
        setShown(resultLabel, true);
    }
}

void GameManager::showPausedSide() {
    // Runs from update() and also straight after a pause change. It chooses each button's idle
    // look from the game state each time, so there is nothing to undo when the game resumes.
    const bool over = (gameOver1 && gameOver1->activeSelf()) || (gameOver2 && gameOver2->activeSelf());
    for (int player : {1, 2}) {
        Object* button = player == 1 ? whitePlayer : blackPlayer;
        if (!button || !button->button) continue;
        // The outer optional tells whether the look has been saved yet; the inner one is the look
        // itself and may be empty. It must be saved before the first assignment below, or a
        // borrowed paused look would be taken for the button's own.
        auto& built = builtIdle_[player - 1];
        if (!built) built = button->button->idle;
        const bool onMove = start && pause && !over && !decided && (player == 1 ? white : black);
        button->button->idle = onMove && pausedLook ? pausedLook : *built;
        // The button's look gives the ink of every label on it; the digits'
        // colour says the same for whoever reads the scene.
        const auto& drawn = button->button->interactable ? button->button->live : button->button->idle;
        if (!drawn) continue;
        for (Object* digits : player == 1 ? std::array{hourLabel1, minLabel1, secLabel1}
                                          : std::array{hourLabel2, minLabel2, secLabel2})
            if (digits && digits->label) digits->label->color = drawn->ink;
    }
}

void GameManager::update() {
    // Stands before the early return further down, so the button follows pauses and panels while
    // the clocks are held too.
    showResultButton();
    // This path sets pause itself, while the quit and restart buttons open their question without
    // touching it.
    if (services().keys && services().keys->isHeld("escape")) {
        openConfirmation(1, "Are you sure, you want to quit?");
        pause = true;
    }
    showPausedSide();
    if (!start || pause) return;
    // Magnitudes are passed because a clock can fall below zero: clockStep() subtracts the frame
    // time without clamping.
    engine().hintCountdown(std::max(std::fabs(time1), std::fabs(time2)));
    engine().markClockRunning();
    // Each side reads "gameMode" afresh: nothing of the store is cached.
    if (white && gameModeMatches()) clockStep(side(1));
    if (black && gameModeMatches()) clockStep(side(2));
}

// Takes one frame off a side's clock. s.time is a reference, so the assignment below changes time1
// or time2 itself.
void GameManager::clockStep(Side s) {
    float remaining = s.time - engine().deltaTime();
    s.time = remaining;
    ClockReading r = splitSeconds(wholeSeconds(remaining));
    setText(s.hourLabel, twoDigit(r.hours));
    setText(s.minLabel, twoDigit(r.minutes));
    setText(s.secLabel, twoDigit(r.seconds));
    // Time-up is judged by the figures just shown, not by the float, so the panel comes up in the
    // same frame as the zero digits.
    if (r.hours <= 0 && r.minutes <= 0 && r.seconds <= 0) gameOver(s);
    // The desktop loop sleeps until the shown time next changes.
    engine().wakeAt(engine().time() + secondsUntilDisplayChange(remaining));
}

// Neither start nor pause changes here, so a later frame can come through again. The recording()
// test below keeps the unfinished move from being flagged once the record has stopped.
void GameManager::gameOver(Side s) {
    PreferenceStore& prefs = *services().prefs;
    setShown(s.gameOver, true);
    setText(refs::firstChild(s.gameOver),
            " " + prefs.getString(s.loserKey) + " times up! " + prefs.getString(s.winnerKey) + " won the match.");
    setShown(pauseBtn, false);
    setInteractable(whitePlayer, false);
    setInteractable(blackPlayer, false);
    if (record_.recording()) {
        // The move time ran out on: from the last press to this frame.
        timing::PressRecord unfinished;
        // Side carries no player number, so the player is told by which member its time refers to.
        unfinished.side = &s.time == &time1 ? 1 : 2;
        // Two plies make one move: after 6 plies White is on move 6 / 2 + 1 = 4, and after 7 plies
        // Black is on 7 / 2 + 1 = 4 as well.
        unfinished.move = record_.plies() / 2 + 1;
        unfinished.used = std::max<std::int64_t>(0, engine().clockUs() - lastPressUs_);
        record_.flag(unfinished);
    }
    // The side whose clock ran out loses, so time1 gives "0-1" and time2 gives "1-0".
    endRecord(&s.time == &time1 ? "0-1" : "1-0", "timeup");
}

// On a mismatch no clock is stepped, and Start sets neither the times nor a record. endMove() does
// not ask, so presses still pass the turn.
bool GameManager::gameModeMatches() { return services().prefs->getInt(keys::gameMode) == type_.mode; }

// Writes the stored budget to the labels only; the float clocks are left to the callers.
void GameManager::showBudget(Object* hour, Object* min, Object* sec) {
    PreferenceStore& prefs = *services().prefs;
    setText(hour, plain(prefs.getInt(rules_.budget.hr)));
    setText(min, plain(prefs.getInt(rules_.budget.min)));
    setText(sec, plain(prefs.getInt(rules_.budget.sec)));
}

// The value is kept in the store until Yes is pressed, when waitForconfirmationYesClick() switches
// on it: 1 quits the program, 2 goes to the main menu, 3 restarts. A new question needs a new case
// there.
void GameManager::openConfirmation(std::int32_t value, const char* question) {
    services().prefs->setInt(keys::confirmation, value);
    setShown(confirmationScreen, true);
    setText(confirmationText, question);
}

// Asks for a frame without delay. clockStep() is what otherwise sets the next wake-up, and it does
// not run while the game is held or not yet started, so a sequence that sets the clocks going must
// call this.
void GameManager::wakeNextFrame() { engine().wakeAt(engine().time()); }

// ---- button handlers: click sound, then the sequence acts after its wait ----

void GameManager::OnStartClick() { refs::pressed(*this, btnClickSound, waitForStartClick()); }
// The timestamp is read before the sequence starts, so the delay until the sequence acts is not
// charged to the player's recorded time.
void GameManager::OnPlayer1Click() {
    refs::pressed(*this, btnClickSound, waitForPlayer1Click(engine().inputTimeUs()));
}
void GameManager::OnPlayer2Click() {
    refs::pressed(*this, btnClickSound, waitForPlayer2Click(engine().inputTimeUs()));
}
void GameManager::OnPauseClick() {
    refs::pressed(*this, btnClickSound, waitforShow(inter, kAdvertDelay), waitForPauseClick());
}
void GameManager::OnSettingClick() {
    refs::pressed(*this, btnClickSound, waitforShow(inter, kAdvertDelay), waitForSettingClick());
}
void GameManager::OnQuitClick() { refs::pressed(*this, btnClickSound, waitForQuitClick()); }
void GameManager::OnRestartClick() { refs::pressed(*this, btnClickSound, waitForRestartClick()); }
void GameManager::confirmationYesClick() { refs::pressed(*this, btnClickSound, waitForconfirmationYesClick()); }
void GameManager::confirmationNoClick() { refs::pressed(*this, btnClickSound, waitForconfirmationNoClick()); }
void GameManager::OnReviewClick() { refs::pressed(*this, btnClickSound, waitForReviewClick()); }

Sequence GameManager::waitForStartClick() {
    co_await seconds(kButtonDelay);
    // A second tap within the first one's wait would start the game again
    // after White may have moved, leaving both clocks running: once is all.
    if (start) co_return;
    PreferenceStore& prefs = *services().prefs;
    // endMove() counts up from the stored numbers, so without this reset a new game would go on
    // from the last one's counts.
    prefs.setInt(keys::whiteMove, 0);
    prefs.setInt(keys::blackMove, 0);
    setShown(startMenu, false);
    setShown(clockScreen, true);
    start = true;
    white = true;
    if (gameModeMatches()) {
        std::int32_t total = budgetTotal(prefs.getInt(rules_.budget.hr), prefs.getInt(rules_.budget.min),
                                         prefs.getInt(rules_.budget.sec));
        time1 = static_cast<float>(total);
        time2 = static_cast<float>(total);
        // endMove() refills the float clock from this stored total, while it refills the labels
        // from the budget keys.
        if (rules_.refillAfterMove) prefs.setInt(keys::eachGamemodeTime, total);
        beginRecord();
    }
    wakeNextFrame();
}

// Passes the turn: counts the move, swaps which button can be pressed and which flag update()
// follows, and refills the mover's clock in each-move play. Disabling the mover's own button keeps
// a second tap from counting as another move.
void GameManager::endMove(Side s) {
    PreferenceStore& prefs = *services().prefs;
    prefs.setInt(s.moveKey, prefs.getInt(s.moveKey) + 1);
    setText(s.moves, std::string(rules_.movePrefix) + plain(prefs.getInt(s.moveKey)));
    setInteractable(s.ownButton, false);
    setInteractable(s.otherButton, true);
    s.ownTurn = false;
    s.otherTurn = true;
    if (rules_.refillAfterMove) {
        s.time = static_cast<float>(prefs.getInt(keys::eachGamemodeTime));
        showBudget(s.hourLabel, s.minLabel, s.secLabel);
    }
    wakeNextFrame();
}

Sequence GameManager::waitForPlayer1Click(std::int64_t atUs) {
    co_await seconds(0);
    // Must be read before endMove(), which in each-move play overwrites time1 with the refill.
    // recordPress() needs the old value to work out the time added.
    const float before = time1;
    endMove(side(1));
    recordPress(side(1), 1, atUs, before);
}

Sequence GameManager::waitForPlayer2Click(std::int64_t atUs) {
    co_await seconds(0);
    const float before = time2;
    endMove(side(2));
    recordPress(side(2), 2, atUs, before);
}

// ---- the game record ----

void GameManager::beginRecord() {
    GameRecorder* recorder = services().recorder;
    // Without a recorder the game plays as usual: record_ is not begun here, and recordPress() and
    // gameOver() test recording() before feeding it.
    if (!recorder) return;
    PreferenceStore& prefs = *services().prefs;
    const std::int32_t total =
        budgetTotal(prefs.getInt(rules_.budget.hr), prefs.getInt(rules_.budget.min), prefs.getInt(rules_.budget.sec));
    const std::string control = (rules_.refillAfterMove ? "0d" : "") + std::to_string(total);
    // An empty stored name is recorded as "White" or "Black".
    auto name = [&prefs](const char* key, const char* unnamed) {
        std::string n = prefs.getString(key);
        return n.empty() ? std::string(unnamed) : n;
    };
    record_.begin(
        recorder, services().history,
        {type_.recordType, control, name(keys::whitePlayerName, "White"), name(keys::blackPlayerName, "Black")});
    // The float clock first runs in the next frame, which begins now.
    lastPressUs_ = engine().clockUs();
}

// Runs after endMove(), so s.time is already the clock after the move, refill included, and
// `before` is what was left at the press.
void GameManager::recordPress(Side s, int player, std::int64_t atUs, float before) {
    if (!record_.recording()) return;
    // Whole milliseconds of the float clock, as the record has always kept them.
    auto toUs = [](float seconds) {
        return std::max<std::int64_t>(0, std::llround(double(seconds) * 1000.0)) * timing::kMicrosPerMs;
    };
    timing::PressRecord r;
    r.side = player;
    r.move = record_.plies() / 2 + 1;
    // Cut down to whole milliseconds, not rounded: presses 2,345,678 µs apart give 2,345,000. A
    // timestamp earlier than the last one counts as 0.
    r.used = std::max<std::int64_t>(0, (atUs - lastPressUs_) / 1000) * timing::kMicrosPerMs;
    // With a 30 s budget refilled at 12 s left, this is 30,000,000 µs, and the time added below
    // comes to 18,000,000 µs.
    r.clockAfter = r.shownAfter = toUs(s.time);
    // Each-move: the refill is what the move gets back.
    r.added = rules_.refillAfterMove ? std::max<std::int64_t>(0, r.clockAfter - toUs(before)) : 0;
    // Set to the press's own timestamp rather than the present time, so the opponent's move is
    // measured from the press itself.
    lastPressUs_ = atUs;
    record_.move(r);
}

void GameManager::endRecord(const char* result, const char* reason) { record_.end(result, reason); }

Sequence GameManager::waitForPauseClick() {
    co_await seconds(0);
    if (decided) co_return;  // ended on the board: nothing resumes
    if (pause) {
        setIconColor(pauseBtn, kPauseReleased);
        pause = false;
        // Pausing disabled both buttons; only the side on move gets its button back, or the other
        // player could press out of turn.
        if (white) setInteractable(whitePlayer, true);
        if (black) setInteractable(blackPlayer, true);
        wakeNextFrame();
    } else {
        setIconColor(pauseBtn, kPauseHeld);
        pause = true;
        setInteractable(whitePlayer, false);
        setInteractable(blackPlayer, false);
    }
    showPausedSide();  // drawn in this frame: a held window may draw no other
}

Sequence GameManager::waitForSettingClick() {
    co_await seconds(kButtonDelay);
    setShown(timeSetting, true);
}

Sequence GameManager::waitForQuitClick() {
    co_await seconds(kButtonDelay);
    openConfirmation(2, "Are you sure, you want to proceed to main menu?");
}

Sequence GameManager::waitForRestartClick() {
    co_await seconds(kButtonDelay);
    openConfirmation(3, "Are you sure, you want to restart?");
}

Sequence GameManager::waitForconfirmationYesClick() {
    co_await seconds(kButtonDelay);
    PreferenceStore& prefs = *services().prefs;
    switch (prefs.getInt(keys::confirmation)) {
        case 3:
            // "*" is PGN's mark for a game without a result. The record is closed before the load
            // that replaces this screen.
            endRecord("*", "restart");
            engine().loadScreen(type_.screen);
            break;
        case 2:
            endRecord("*", "quit");
            // Only the way to the main menu changes the stored mode. A restart must leave it
            // alone, because gameModeMatches() compares it again at the next Start.
            prefs.setInt(keys::gameMode, 1);
            engine().loadScreen(kMainMenu);
            break;
        case 1:
            endRecord("*", "quit");
            engine().quit();
            break;
        default: break;  // an unknown value leaves the panel open
    }
}

Sequence GameManager::waitForconfirmationNoClick() {
    co_await seconds(kButtonDelay);
    setShown(confirmationScreen, false);
    pause = decided;  // a game ended on the board stays still
    showPausedSide();
    wakeNextFrame();
}

Sequence GameManager::waitForReviewClick() {
    co_await seconds(kButtonDelay);
    services().prefs->setInt(keys::reviewGame, static_cast<std::int32_t>(record_.gameId()));
    // The fields and labels below are read after this call, so the code relies on the load not
    // destroying this controller at once.
    engine().loadScreen(kGameReview);
    SameOrEachEnd end;
    end.start = start;
    end.white = white;
    end.black = black;
    end.pause = pause;
    end.time1 = time1;
    end.time2 = time2;
    end.record = record_;
    end.lastPressUs = lastPressUs_;
    end.decided = decided;
    if (decided && resultLabel) end.result = resultLabel->label->text;
    // No field holds the loser, so it is read from the panel that shows; anything but the first
    // panel counts as player 2. restoreEnded() picks the panel by the same rule.
    end.loser = gameOver1 && gameOver1->activeSelf() ? 1 : 2;
    if (Object* message = refs::firstChild(end.loser == 1 ? gameOver1 : gameOver2); message && message->label)
        end.message = message->label->text;
    const std::array<Object*, 8> labels = sideLabels();
    // A label that is not wired leaves an empty string in its place, so the other indexes still
    // line up.
    for (std::size_t i = 0; i < labels.size(); ++i)
        if (labels[i] && labels[i]->label) end.texts[i] = labels[i]->label->text;
    keepEndedGame(engine(), type_.screen, std::move(end));
}

}  // namespace tw
