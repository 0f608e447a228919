// Keys on the game screens act exactly as taps on the buttons they are bound
// to: Space starts the clock and then ends the move of whoever is on move,
// "left" is White's (near, or left) and "right" Black's, a key does nothing
// while its button is inactive or not interactable (paused), and Y / N
// answer a confirmation.
#include <gtest/gtest.h>

#include "backends/headless/headless_backend.h"
#include "game/game_manager.h"
#include "game/prefs_keys.h"
#include "screens/screens.h"

namespace tw {
namespace {

class KeyActions : public ::testing::TestWithParam<const char*> {
protected:
    KeyActions() : backend_(HeadlessOptions{registerAllScreens, {}, {}, kLaunchScreen}) {
        backend_.prefs().setInt(keys::gameMode, GetParam() == std::string(kGamePlaySameTime) ? 1 : 2);
        backend_.prefs().setInt(keys::sameMin, 5);
        backend_.prefs().setInt(keys::eachMin, 5);
        backend_.engine().loadScreenNow(GetParam());
        frames(2);
        m_ = backend_.engine().root().find(GetParam())->getComponent<GameManager>();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) backend_.runFrame(1 / 64.0f);
    }
    // A key, then enough frames for the handler's sequences (0.3 s steps).
    int press(const char* action) {
        int n = backend_.engine().queueKeyAction(action);
        frames(32);
        return n;
    }
    std::string moves(int player) { return (player == 1 ? m_->moves1 : m_->moves2)->label->text; }

    HeadlessBackend backend_;
    GameManager* m_ = nullptr;
};

TEST_P(KeyActions, KeysPlayAGameAsTapsWould) {
    ASSERT_NE(m_, nullptr);
    const std::string none = moves(1);
    struct Step {
        const char* action;
        int clicks;  // buttons the key pressed
        bool white, black, pause;
        const char* what;
    };
    const Step steps[] = {
        {"left", 0, false, false, false, "before the start the players' buttons are hidden"},
        {"space", 1, true, false, false, "Space is Start before the start"},
        {"right", 0, true, false, false, "not Black's turn: his button is not interactable"},
        {"left", 1, false, true, false, "White ends her move"},
        {"space", 1, true, false, false, "Space ends the move of the player on move (Black)"},
        {"pause", 1, true, false, true, "P pauses"},
        {"left", 0, true, false, true, "paused: the move keys do nothing"},
        {"space", 0, true, false, true, "paused: Space neither"},
        {"pause", 1, true, false, false, "P resumes"},
        {"space", 1, false, true, false, "Space ends White's move"},
        {"right", 1, true, false, false, "Black ends his move"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        EXPECT_EQ(press(s.action), s.clicks);
        EXPECT_EQ(m_->white, s.white);
        EXPECT_EQ(m_->black, s.black);
        EXPECT_EQ(m_->pause, s.pause);
    }
    EXPECT_NE(moves(1), none);
    EXPECT_EQ(moves(1), moves(2)) << "two moves each";
}

TEST_P(KeyActions, YesAndNoAnswerTheConfirmation) {
    press("space");
    backend_.engine().queueClick(m_->pauseBtn->parent()->child(2)->id());  // restart
    frames(32);
    ASSERT_TRUE(m_->confirmationScreen->activeInHierarchy());
    EXPECT_EQ(press("no"), 1);
    EXPECT_FALSE(m_->confirmationScreen->activeInHierarchy());
    EXPECT_EQ(press("yes"), 0) << "no confirmation open: nothing to answer";
    backend_.setKey("escape", true);
    frames(1);
    backend_.setKey("escape", false);
    frames(2);
    ASSERT_TRUE(m_->confirmationScreen->activeInHierarchy());
    EXPECT_EQ(press("yes"), 1);
    EXPECT_TRUE(backend_.ended()) << "Yes to the quit question quits";
}

INSTANTIATE_TEST_SUITE_P(GameScreens, KeyActions, ::testing::Values(kGamePlaySameTime, kGamePlayEachMoveTime),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
}  // namespace tw
