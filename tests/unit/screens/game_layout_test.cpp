#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "backends/headless/headless_backend.h"
#include "game/game_manager.h"
#include "game/prefs_keys.h"
#include "screen_boxes.h"
#include "screens/screens.h"

namespace tw {
namespace {

class GameLayoutTest : public ::testing::TestWithParam<const char*> {
protected:
    GameLayoutTest() : backend_(HeadlessOptions{registerAllScreens, {}, {}, kLaunchScreen}) {}

    GameManager& open(int w, int h) {
        EXPECT_EQ(backend_.setScreenSize(w, h), "");
        backend_.engine().loadScreenNow(GetParam());
        backend_.runFrame(1 / 60.0f);
        Object* screen = backend_.engine().root().find(GetParam());
        EXPECT_NE(screen, nullptr);
        GameManager* m = screen ? screen->getComponent<GameManager>() : nullptr;
        EXPECT_NE(m, nullptr);
        return *m;
    }
    void resize(int w, int h) { ASSERT_EQ(backend_.setScreenSize(w, h), ""); }

    // What every shape shares: the players' buttons clear of every control,
    // all of it on the display.
    void expectClearOfControls(const GameManager& m, int w, int h) {
        const Box display{0, 0, float(w), float(h)};
        const Box white = onScreen(*m.whitePlayer, w, h), black = onScreen(*m.blackPlayer, w, h);
        EXPECT_FALSE(overlap(white, black));
        ASSERT_EQ(m.pauseBtn->parent()->children().size(), 4u);
        for (auto& control : m.pauseBtn->parent()->children()) {
            const Box c = onScreen(*control, w, h);
            SCOPED_TRACE(control->name());
            EXPECT_TRUE(inside(c, display));
            EXPECT_FALSE(overlap(c, white));
            EXPECT_FALSE(overlap(c, black));
        }
        EXPECT_TRUE(inside(white, display));
        EXPECT_TRUE(inside(black, display));
        // The result at the board (shown while paused and after the end) is
        // clear of everything in both halves and of the controls.
        for (const Object* result : {m.resultBtn, m.resultLabel}) {
            ASSERT_NE(result, nullptr);
            SCOPED_TRACE(result->name());
            const Box r = onScreen(*result, w, h);
            EXPECT_TRUE(inside(r, display));
            for (const Object* half : {m.whitePlayer->parent(), m.blackPlayer->parent()})
                for (auto& part : half->children()) EXPECT_FALSE(overlap(r, onScreen(*part, w, h))) << part->name();
            for (auto& control : m.pauseBtn->parent()->children())
                EXPECT_FALSE(overlap(r, onScreen(*control, w, h))) << control->name();
        }
    }

    void expectTall(const GameManager& m, int w, int h) {
        SCOPED_TRACE("tall " + std::to_string(w) + "x" + std::to_string(h));
        const Object& whiteHalf = *m.whitePlayer->parent();
        const Object& blackHalf = *m.blackPlayer->parent();
        const Box white = onScreen(whiteHalf, w, h), black = onScreen(blackHalf, w, h);
        EXPECT_LE(black.bottom(), white.y);
        EXPECT_TRUE(drawnTurned(*m.blackPlayer));
        EXPECT_FALSE(drawnTurned(*m.whitePlayer));
        // Both fill the width of the portrait column: the display's, or a
        // centred 9:16 strip of it when it is wider than that.
        const float columnW = std::min(float(w), h * 9.0f / 16.0f);
        for (const Box& half : {white, black}) {
            EXPECT_NEAR(half.x, (w - columnW) / 2, 0.5f);
            EXPECT_NEAR(half.w, columnW, 0.5f);
        }
        // Black's button is drawn in Black's half, the bar between the buttons.
        EXPECT_TRUE(inside(onScreen(*m.blackPlayer, w, h), black));
        const Box bar = onScreen(*m.pauseBtn->parent(), w, h);
        EXPECT_LE(onScreen(*m.blackPlayer, w, h).bottom(), bar.y);
        EXPECT_GE(onScreen(*m.whitePlayer, w, h).y, bar.bottom());
        expectClearOfControls(m, w, h);
    }

    void expectWide(const GameManager& m, int w, int h) {
        SCOPED_TRACE("wide " + std::to_string(w) + "x" + std::to_string(h));
        const Box white = onScreen(*m.whitePlayer->parent(), w, h);
        const Box black = onScreen(*m.blackPlayer->parent(), w, h);
        EXPECT_LE(white.right(), black.x);
        EXPECT_FALSE(drawnTurned(*m.whitePlayer));
        EXPECT_FALSE(drawnTurned(*m.blackPlayer));
        // The ready panel's lines read the right way up for both players.
        for (auto& item : m.startMenu->children()) EXPECT_FALSE(drawnTurned(*item)) << item->name();
        // Big digits: side by side, each clock's row takes a quarter of the
        // height or more (the portrait halves would give it a sixth).
        for (const Object* hour : {m.hourLabel1, m.hourLabel2}) EXPECT_GE(onScreen(*hour, w, h).h, h / 4.0f);
        expectClearOfControls(m, w, h);
    }

    HeadlessBackend backend_;
};

TEST_P(GameLayoutTest, TallAndWideWindowsAndResizesBetweenThem) {
    struct Size {
        int w, h;
    };
    // Built at the first size, then resized through the rest: back again, a
    // tall display wider than 9:16 (a portrait column) and a wide one barely
    // wider than tall (already side by side).
    const std::vector<std::vector<Size>> runs = {{{540, 960}, {1280, 720}, {540, 960}, {390, 844}},
                                                 {{1280, 720}, {900, 1000}, {1000, 900}}};
    for (const auto& run : runs) {
        GameManager& m = open(run[0].w, run[0].h);
        for (const Size& s : run) {
            resize(s.w, s.h);
            if (s.w > s.h) {
                expectWide(m, s.w, s.h);
            } else {
                expectTall(m, s.w, s.h);
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(BothGames, GameLayoutTest, ::testing::Values(kGamePlaySameTime, kGamePlayEachMoveTime));

}  // namespace
}  // namespace tw
