#include <gtest/gtest.h>

#include "backends/headless/headless_backend.h"
#include "game/prefs_keys.h"
#include "screen_boxes.h"
#include "screens/screens.h"

namespace tw {
namespace {

// The menus' column fills a tall display and is a centred 9:16 strip on a
// wide one, following every resize; the main menu's share card stays in it.
class MenuColumnTest : public ::testing::TestWithParam<const char*> {};

TEST_P(MenuColumnTest, FillsTallDisplaysAndCentresOnWideOnesAcrossResizes) {
    HeadlessBackend backend(HeadlessOptions{registerAllScreens, {}, {}, kLaunchScreen});
    struct Shape {
        int w, h;
        float columnX, columnW;
    };
    // From the tall default, wide, tall again, and a tall one wider than 9:16.
    const Shape shapes[] = {
        {540, 960, 0, 540}, {1280, 720, 437.5f, 405}, {540, 960, 0, 540}, {900, 1000, 168.75f, 562.5f}};
    backend.engine().loadScreenNow(GetParam());
    Object* screen = backend.engine().root().find(GetParam());
    ASSERT_NE(screen, nullptr);
    Object* column = screen->find("Column");
    ASSERT_NE(column, nullptr);
    Object* card = screen->find("ShareImage/Card");
    for (const Shape& s : shapes) {
        SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h));
        ASSERT_EQ(backend.setScreenSize(s.w, s.h), "");
        const Box c = onScreen(*column, s.w, s.h);
        EXPECT_NEAR(c.x, s.columnX, 0.5f);
        EXPECT_NEAR(c.w, s.columnW, 0.5f);
        EXPECT_NEAR(c.h, float(s.h), 0.5f);
        if (card) { EXPECT_TRUE(inside(onScreen(*card, s.w, s.h), c)); }
    }
    EXPECT_EQ(card != nullptr, std::string(GetParam()) == kMainMenu);
}

INSTANTIATE_TEST_SUITE_P(LaunchAndMenu, MenuColumnTest, ::testing::Values(kLaunchScreen, kMainMenu));

}  // namespace
}  // namespace tw
