// The controller of both game screens: one class, told apart by its game
// rules (`samemanager` on "GamePlaySameTime", `eachmanager` on
// "GamePlayEachMoveTime"). It counts the running side down every frame,
// declares time-up, and carries the screen's button handlers: Start, the two
// player buttons, pause, settings, quit-to-menu, restart and the
// confirmation panel.
//
// It feeds the game record (Services::recorder) without changing what the
// screen does: the game begins when the clock starts after Start, each move
// is a press whose time used runs from the previous press's timestamp (or
// the start) to this one's, with the mover's float clock after the move; the
// game ends "timeup", "restart" or "quit". Controls: same-time, the budget
// in seconds ("300", PGN's sudden death); each-move, "0d" and the budget
// ("0d30": no main time and a delay per move, which is exactly a fresh
// budget each move with nothing carried over). Review, on the time-up
// message, opens the game just recorded.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/component.h"
#include "game/game_type.h"
#include "game/prefs_keys.h"
#include "game/record_feed.h"

namespace tw {

class InterstitialAdScene;
struct SameOrEachEnd;

// Everything the two game screens do differently besides their game type.
struct GameRules {
    std::string_view className;
    keys::BudgetKeys budget;      // committed budget read at activation and Start
    std::string_view movePrefix;  // before the move counter
    bool refillAfterMove;         // each-move: a tap refills the mover's clock
};

inline constexpr GameRules kSameTimeRules{"samemanager", keys::sameBudget, "Moves Made : ", false};
inline constexpr GameRules kEachMoveRules{"eachmanager", keys::eachBudget, "Moves : ", true};

class GameManager : public Component {
public:
    // `type` gives the screen a restart loads and the "gameMode" value the
    // clocks run under.
    GameManager(const GameRules& rules, const GameType& type) : rules_(rules), type_(type) {}
    // What the screen says while the record is not being saved; empty when it is.
    std::string recordTrouble() const { return record_.trouble(); }
    // The result at the board, while paused or after time ran out: the
    // panel of results, one of them (from 1, in kBoardResults' order), or
    // none. Given while paused it ends the game there.
    void OnResultClick();
    void OnResultPick(int choice);
    void OnResultCancelClick();

    std::string_view className() const override { return rules_.className; }
    void describe(Inspector& ins) override;
    void onEnable() override;
    void update() override;

    void OnStartClick();
    void OnPlayer1Click();
    void OnPlayer2Click();
    void OnPauseClick();
    void OnSettingClick();
    void OnQuitClick();
    void OnRestartClick();
    void confirmationYesClick();
    void confirmationNoClick();
    void OnReviewClick();

    // Reference fields, wired by the screen builder.
    Object* clockScreen = nullptr;
    Object* startMenu = nullptr;
    Object* whitePlayerMessage = nullptr;
    Object* whitePlayerName = nullptr;
    Object* blackPlayerName = nullptr;
    Object* timeSetting = nullptr;
    Object* pauseBtn = nullptr;
    bool start = false;
    bool white = false;
    bool black = false;
    Object* btnClickSound = nullptr;
    bool pause = false;
    Object* whitePlayer = nullptr;
    Object* blackPlayer = nullptr;
    Object* gameOver1 = nullptr;
    Object* gameOver2 = nullptr;
    Object* moves1 = nullptr;
    Object* moves2 = nullptr;
    Object* hourLabel1 = nullptr;
    Object* minLabel1 = nullptr;
    Object* secLabel1 = nullptr;
    Object* hourLabel2 = nullptr;
    Object* minLabel2 = nullptr;
    Object* secLabel2 = nullptr;
    Object* confirmationScreen = nullptr;
    Object* confirmationText = nullptr;
    Object* resultBtn = nullptr;
    Object* resultPanel = nullptr;
    Object* resultLabel = nullptr;  // the result once given
    bool decided = false;           // a result was given at the board: nothing runs any more
    InterstitialAdScene* inter = nullptr;
    // The look of the side on move while the clocks are held (its button is
    // not interactable then): whose move it is still shows. Unset: the
    // button's own idle look.
    std::optional<Button::Look> pausedLook;

    float remainingTime(int player) const { return player == 1 ? time1 : time2; }

private:
    // One player's half of the fields, so both sides share one code path.
    struct Side {
        float& time;
        Object* hourLabel;
        Object* minLabel;
        Object* secLabel;
        Object* gameOver;
        Object* moves;
        Object* ownButton;
        Object* otherButton;
        bool& ownTurn;
        bool& otherTurn;
        const char* loserKey;
        const char* winnerKey;
        const char* moveKey;
    };
    Side side(int player);

    void clockStep(Side s);
    void gameOver(Side s);
    void endMove(Side s);
    void openConfirmation(std::int32_t value, const char* question);
    void showBudget(Object* hour, Object* min, Object* sec);
    bool gameModeMatches();
    void wakeNextFrame();
    void showResultButton();
    void showPausedSide();
    std::array<Object*, 8> sideLabels() const;  // as SameOrEachEnd keeps their texts
    void restoreEnded(const SameOrEachEnd& end);
    void beginRecord();
    void recordPress(Side s, int player, std::int64_t atUs, float before);
    void endRecord(const char* result, const char* reason);

    Sequence waitForStartClick();
    // `atUs`: the press's own timestamp, taken in the handler.
    Sequence waitForPlayer1Click(std::int64_t atUs);
    Sequence waitForPlayer2Click(std::int64_t atUs);
    Sequence waitForPauseClick();
    Sequence waitForSettingClick();
    Sequence waitForQuitClick();
    Sequence waitForRestartClick();
    Sequence waitForconfirmationYesClick();
    Sequence waitForconfirmationNoClick();
    Sequence waitForReviewClick();

    const GameRules& rules_;
    const GameType& type_;
    float time1 = 0;
    float time2 = 0;
    // The game record, and the last press's (or the start's) timestamp.
    RecordFeed record_;
    std::int64_t lastPressUs_ = 0;
    // Each player's button's own idle look, as built (the paused side on
    // move borrows the idle look for a while).
    std::array<std::optional<std::optional<Button::Look>>, 2> builtIdle_{};
};

}  // namespace tw
