// `tournamentmanager`, the controller of "GamePlayTournament": two clocks
// under tournament time controls (increment, delays, stages, hourglass,
// overtime, time odds), kept by timing::GameClock from the timestamps of the
// presses themselves. Frames only read the clocks, so how often the screen
// is drawn never changes what a move costs.
//
// Before the start, Black's press or Start starts White's clock (the start
// press is not a move). The player, Start and pause handlers act in the input
// step of the frame that delivers the tap. After every frame the plain fields
// show the clocks at the platform clock's reading.
#pragma once

#include <array>

#include <cstdint>
#include <optional>
#include <string>

#include "engine/component.h"
#include "game/game_type.h"
#include "game/record_feed.h"
#include "timing/game_clock.h"

namespace tw {

class InterstitialAdScene;
struct TournamentEnd;

class TournamentManager : public Component {
public:
    explicit TournamentManager(const GameType& type) : type_(type) {}
    // What the screen says while the record is not being saved; empty when it is.
    std::string recordTrouble() const { return record_.trouble(); }

    std::string_view className() const override { return "tournamentmanager"; }
    void describe(Inspector& ins) override;
    void awake() override;
    void onEnable() override;
    void update() override;

    void OnStartClick();
    void OnPlayer1Click();
    void OnPlayer2Click();
    void OnPauseClick();
    // The arbiter's correction: opens the panel (pausing a running game).
    void OnCorrectClick();
    void OnCorrectionOkClick();
    void OnCorrectionCancelClick();
    // side 1 or 2; step in ms of main time, or moves.
    void correctTime(int side, int stepMs);
    void correctMoves(int side, int step);
    void OnRestartClick();
    void OnQuitClick();
    void confirmationYesClick();
    void confirmationNoClick();
    // On the flag panel: play again with the same control, or go to the menu.
    void OnFlagRestartClick();
    void OnFlagMenuClick();
    // ... or review the game just recorded.
    void OnFlagReviewClick();
    // The result at the board, while paused or after the flag: the panel of
    // results, one of them (from 1, in kBoardResults' order), or none. Given
    // while paused it ends the game there.
    void OnResultClick();
    void OnResultPick(int choice);
    void OnResultCancelClick();

    // Reference fields, wired by the screen builder (side 1 White, 2 Black).
    Object* clockLabel1 = nullptr;
    Object* clockLabel2 = nullptr;
    Object* infoLabel1 = nullptr;  // delay, stage, periods, move number
    Object* infoLabel2 = nullptr;
    Object* nameLabel1 = nullptr;
    Object* nameLabel2 = nullptr;
    Object* whitePlayer = nullptr;  // the big buttons
    Object* blackPlayer = nullptr;
    Object* flagPanel1 = nullptr;  // the flag on the loser's side
    Object* flagPanel2 = nullptr;
    Object* flagText1 = nullptr;
    Object* flagText2 = nullptr;
    Object* startBtn = nullptr;
    Object* pauseBtn = nullptr;
    Object* pausedLabel = nullptr;
    Object* correctBtn = nullptr;
    Object* controlLabel1 = nullptr;  // each side's control, as players say it
    Object* controlLabel2 = nullptr;
    Object* keyHint = nullptr;
    Object* correctionPanel = nullptr;
    Object* correctionText1 = nullptr;
    Object* correctionText2 = nullptr;
    Object* confirmationScreen = nullptr;
    Object* confirmationText = nullptr;
    Object* resultBtn = nullptr;
    Object* resultPanel = nullptr;
    Object* resultLabel = nullptr;  // the result once given
    Object* btnClickSound = nullptr;
    Object* beepSound = nullptr;
    InterstitialAdScene* inter = nullptr;
    // The side on move, and on move in low time (the waiting side shows its
    // button's own idle look).
    Button::Look runningLook{};
    Button::Look lowTimeLook{};
    // The side on move while the game is paused: the running look, muted.
    Button::Look pausedLook{};

    // Plain fields: ms, rounded down; moves completed; 0/1/2 sides.
    int remaining1 = 0, remaining2 = 0;
    int moves1 = 0, moves2 = 0;
    int turn = 0;
    int flag = 0;
    int stage1 = 1, stage2 = 1;
    int delay1 = 0, delay2 = 0;
    int periods1 = 0, periods2 = 0;
    bool paused = false;
    bool decided = false;  // a result was given at the board: nothing runs any more
    // The correction panel's working values.
    int correctMain1 = 0, correctMain2 = 0;
    int correctMoves1 = 0, correctMoves2 = 0;

private:
    void press(int side);
    void refresh(timing::Micros now);
    void showSide(int side, const timing::SideView& v, bool running);
    void showCorrection();
    void setPaused(bool value, timing::Micros at);
    // The panels that stop a running game and let it run on when they close.
    enum class HoldingPanel : unsigned { Correction = 1, Question = 2 };
    void hold(HoldingPanel panel);
    void release(HoldingPanel panel);
    void closeCorrection();
    // The flag: said on the loser's side and recorded; showFlag only says it.
    void announceFlag();
    void showFlag();
    void restoreEnded(const TournamentEnd& end);
    void lowTimeBeep(const timing::SideView& v);
    // Tells a screen reader once as a side on move falls into low time.
    void announceLowTime(int side, bool low, timing::Micros shown);
    void scheduleNextFrame(timing::Micros now);
    void openConfirmation(std::int32_t value, const char* question);
    void leave(const char* screen, const char* reason);
    timing::Micros now() const;
    std::string playerName(int side) const;

    const GameType& type_;
    std::optional<timing::GameClock> clock_;
    std::string controlText_;
    int lowTimeMs_ = 10'000;             // 0: no warning
    int beepedSecond_ = 0;               // the last of the final seconds a beep marked
    std::array<bool, 2> lowTimeSaid_{};  // each side's warning, told since it began
    // The panels that stopped a running game and will let it run on when
    // closed, a bit per HoldingPanel; a pause by hand clears it.
    unsigned heldBy_ = 0;
    RecordFeed record_;  // the game in the history, for the review too
    bool advertShown_ = false;
    // Each player's button's own idle look, as built (the paused side on
    // move borrows the idle look for a while).
    std::array<std::optional<std::optional<Button::Look>>, 2> builtIdle_{};
};

}  // namespace tw
