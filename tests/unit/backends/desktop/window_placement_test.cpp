// The window's place on the screens: the first window fits the work area
// with its title bar, a remembered place is brought back onto the screens
// there are now, and a place that fits is left as it was.
#include <gtest/gtest.h>

#include "backends/desktop/window_placement.h"

namespace tw {
namespace {

// Covers scaling and centring. A window too large for the area shrinks with its proportions kept,
// and the frame's room is taken off the area first.
TEST(WindowPlacement, FirstWindowFitsTheWorkAreaWithItsFrame) {
    struct Row {
        const char* what;
        int w, h;
        ScreenRect area;
        FrameRoom frame;
        ScreenRect want;
    };
    // At 1366x768 the scale is 768 / 960 = 0.8, so the width is 432 and x is (1366 - 432) / 2 =
    // 467. With the panel and a 30 pixel title bar, y is 28 + 30 = 58 and the height 740 - 30 =
    // 710. The width 399.375 and x 483.5 are both cut down to whole pixels.
    const Row rows[] = {
        {"fits as asked, centred", 540, 960, {0, 0, 1280, 1024}, {}, {370, 32, 540, 960}},
        {"1366x768: scaled to its height", 540, 960, {0, 0, 1366, 768}, {}, {467, 0, 432, 768}},
        {"1366x768 with a title bar", 540, 960, {0, 0, 1366, 768}, kAssumedFrame, {479, 40, 407, 724}},
        {"a panel at the top", 540, 960, {0, 28, 1366, 740}, {30, 0, 0, 0}, {483, 58, 399, 710}},
        {"480x320", 540, 960, {0, 0, 480, 320}, {}, {150, 0, 180, 320}},
        {"wider than the screen", 2000, 500, {0, 0, 1000, 1000}, {}, {0, 375, 1000, 250}},
        {"a second screen to the right", 540, 960, {1920, 0, 1920, 1080}, {}, {2610, 60, 540, 960}},
    };
    for (const Row& row : rows) EXPECT_EQ(firstWindowPlace(row.w, row.h, row.area, row.frame), row.want) << row.what;
}

TEST(WindowPlacement, RememberedPlaceIsClampedToTheScreensThereAreNow) {
    const std::vector<ScreenRect> one{{0, 0, 1366, 768}};
    const std::vector<ScreenRect> two{{0, 0, 1920, 1080}, {1920, 0, 1280, 1024}};
    // The first value is the room above the window; the others are equal, so their order does not
    // matter here.
    const FrameRoom frame{30, 2, 2, 2};
    struct Row {
        const char* what;
        ScreenRect remembered;
        std::vector<ScreenRect> areas;
        ScreenRect want;
    };
    // For the screen that is gone, x becomes 1366 - 2 - 540 = 824 and y 768 - 2 - 700 = 66. The
    // window at 1800 has 120 of its columns on the first screen and 420 on the second, so it goes
    // to the second, at 1920 + 2 = 1922.
    const Row rows[] = {
        {"fits: unchanged", {100, 50, 540, 700}, one, {100, 50, 540, 700}},
        {"top off the screen", {400, -56, 540, 700}, one, {400, 30, 540, 700}},
        {"too tall for the screen", {400, 0, 540, 960}, one, {400, 30, 540, 736}},
        {"on a screen that is gone", {2500, 200, 540, 700}, one, {824, 66, 540, 700}},
        {"left of every screen", {-800, 100, 540, 700}, one, {2, 66, 540, 700}},
        {"mostly on the second screen", {1800, 100, 540, 960}, two, {1922, 62, 540, 960}},
        {"on the second screen: unchanged", {2000, 40, 540, 900}, two, {2000, 40, 540, 900}},
        {"bigger than any screen", {0, 0, 5000, 5000}, one, {2, 30, 1362, 736}},
    };
    for (const Row& row : rows) EXPECT_EQ(clampWindowPlace(row.remembered, row.areas, frame), row.want) << row.what;
}

}  // namespace
}  // namespace tw
