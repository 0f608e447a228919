// Whose turn it is reads from across a table: the running side's button is
// in a strong colour, and both sides' digits stand out from their face at a
// contrast of at least 4.5:1 (WCAG AA), running or waiting, on both game
// screens.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "backends/headless/headless_backend.h"
#include "game/game_manager.h"
#include "game/prefs_keys.h"
#include "screens/screens.h"

namespace tw {
namespace {

double luminance(Color c) {
    auto lin = [](std::uint8_t v) {
        double s = v / 255.0;
        return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * lin(c.r) + 0.7152 * lin(c.g) + 0.0722 * lin(c.b);
}

double contrast(Color a, Color b) {
    double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The face and the digits' colour a player's button shows now.
struct Shown {
    Color face, digits;
};
Shown shown(const Object& player, const Object& digitLabel) {
    const Button& b = *player.button;
    const auto& look = b.interactable ? b.live : b.idle;
    EXPECT_TRUE(look.has_value()) << player.name() << ": no look for this state, it would be faded";
    return look ? Shown{look->face, look->ink} : Shown{player.image->color, digitLabel.label->color};
}

class SideContrast : public ::testing::TestWithParam<const char*> {};

TEST_P(SideContrast, RunningSideStandsOutAndBothSidesDigitsAreLegible) {
    HeadlessBackend backend(HeadlessOptions{registerAllScreens, {}, {}, kLaunchScreen});
    backend.prefs().setInt(keys::gameMode, GetParam() == std::string(kGamePlaySameTime) ? 1 : 2);
    backend.prefs().setInt(keys::sameMin, 5);
    backend.prefs().setInt(keys::eachMin, 5);
    backend.engine().loadScreenNow(GetParam());
    auto frames = [&](int n) {
        for (int i = 0; i < n; ++i) backend.runFrame(1 / 64.0f);
    };
    frames(2);
    GameManager& m = *backend.engine().root().find(GetParam())->getComponent<GameManager>();
    backend.engine().queueKeyAction("space");
    frames(32);
    for (int turn = 0; turn < 2; ++turn) {
        SCOPED_TRACE(turn == 0 ? "White's turn" : "Black's turn");
        Object& running = turn == 0 ? *m.whitePlayer : *m.blackPlayer;
        Object& waiting = turn == 0 ? *m.blackPlayer : *m.whitePlayer;
        ASSERT_TRUE(running.button->interactable);
        ASSERT_FALSE(waiting.button->interactable);
        const Shown r = shown(running, turn == 0 ? *m.secLabel1 : *m.secLabel2);
        const Shown w = shown(waiting, turn == 0 ? *m.secLabel2 : *m.secLabel1);
        EXPECT_GE(contrast(r.digits, r.face), 4.5) << "running side's digits";
        EXPECT_GE(contrast(w.digits, w.face), 4.5) << "waiting side's digits";
        EXPECT_NE(r.face, w.face) << "the running side looks different from the waiting one";
        const int chroma = std::max({r.face.r, r.face.g, r.face.b}) - std::min({r.face.r, r.face.g, r.face.b});
        EXPECT_GE(chroma, 120) << "a strong colour, not a shade of grey";
        backend.engine().queueKeyAction(turn == 0 ? "left" : "right");
        frames(32);
    }
}

// Paused, whose move it is still shows: the side on move keeps its colour,
// muted (not the running one, not its own idle face), its digits legible,
// with "Paused" beside the pause button; the waiting side keeps its own
// look, and resumed the running look comes back.
TEST_P(SideContrast, PausedTheSideOnMoveKeepsItsColourMuted) {
    HeadlessBackend backend(HeadlessOptions{registerAllScreens, {}, {}, kLaunchScreen});
    backend.prefs().setInt(keys::gameMode, GetParam() == std::string(kGamePlaySameTime) ? 1 : 2);
    backend.prefs().setInt(keys::sameMin, 5);
    backend.prefs().setInt(keys::eachMin, 5);
    backend.engine().loadScreenNow(GetParam());
    auto frames = [&](int n) {
        for (int i = 0; i < n; ++i) backend.runFrame(1 / 64.0f);
    };
    frames(2);
    GameManager& m = *backend.engine().root().find(GetParam())->getComponent<GameManager>();
    Object* caption = m.pauseBtn->find("PausedCaption");
    ASSERT_TRUE(caption && caption->drawnLabelText);
    backend.engine().queueKeyAction("space");
    frames(32);
    // Each side's own look while it waits.
    const Button::Look ownIdle[2] = {*m.whitePlayer->button->idle, *m.blackPlayer->button->idle};
    for (int turn = 0; turn < 2; ++turn) {
        SCOPED_TRACE(turn == 0 ? "White's turn" : "Black's turn");
        Object& onMove = turn == 0 ? *m.whitePlayer : *m.blackPlayer;
        Object& waiting = turn == 0 ? *m.blackPlayer : *m.whitePlayer;
        const Shown running = shown(onMove, *m.secLabel1);
        // The look changes in the very frame the pause takes effect: a paused
        // window may draw no other.
        backend.engine().queueKeyAction("pause");
        for (int i = 0; i < 4 && !m.pause; ++i) frames(1);
        ASSERT_TRUE(m.pause);
        const Shown muted = shown(onMove, *m.secLabel1);
        EXPECT_NE(muted.face, running.face) << "muted, not the running colour";
        EXPECT_NE(muted.face, ownIdle[turn].face) << "not the side's own face: whose move it is shows";
        const int chroma = std::max({muted.face.r, muted.face.g, muted.face.b}) -
                           std::min({muted.face.r, muted.face.g, muted.face.b});
        EXPECT_GE(chroma, 40) << "still a colour, not grey";
        EXPECT_GE(contrast(muted.digits, muted.face), 4.5);
        const Shown other = shown(waiting, *m.secLabel2);
        EXPECT_EQ(other.face, ownIdle[1 - turn].face) << "the waiting side keeps its own look";
        EXPECT_EQ(caption->drawnLabelText(), "Paused");
        backend.engine().queueKeyAction("pause");
        for (int i = 0; i < 4 && m.pause; ++i) frames(1);
        ASSERT_FALSE(m.pause);
        EXPECT_EQ(shown(onMove, *m.secLabel1).face, running.face);
        backend.engine().queueKeyAction(turn == 0 ? "left" : "right");
        frames(32);
    }
}

INSTANTIATE_TEST_SUITE_P(GameScreens, SideContrast, ::testing::Values(kGamePlaySameTime, kGamePlayEachMoveTime),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
}  // namespace tw
