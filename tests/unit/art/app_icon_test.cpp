// The app's icons as a launcher shows them: the full-square one is cut to a
// circle, a squircle or a rounded square by the launcher, so it must cover
// every pixel and keep the mark inside the middle circle of 80 % (the
// maskable icon's safe zone); the tile's corners are left transparent.
#include <gtest/gtest.h>

#include <cmath>

#include "art/app_pictures.h"

namespace tw {
namespace {

bool isMarkInk(std::uint32_t px) { return ((px >> 16) & 0xFF) < 0x80; }  // the dark mark, not the amber ground

TEST(AppIcon, TheFullSquareIsOpaqueAndKeepsTheMarkInsideTheSafeCircle) {
    for (int side : {48, 192, 512}) {
        SCOPED_TRACE(side);
        PictureRaster r;
        ASSERT_TRUE(appPictures().raster("app-icon-full", side, side, r));
        EXPECT_FALSE(r.tintable);
        int ink = 0;
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x) {
                const std::uint32_t px = r.argb[std::size_t(y) * side + x];
                ASSERT_EQ(px >> 24, 0xFFu) << "a hole at " << x << "," << y;
                if (!isMarkInk(px)) continue;
                ++ink;
                const double dx = x + 0.5 - side / 2.0, dy = y + 0.5 - side / 2.0;
                ASSERT_LE(std::sqrt(dx * dx + dy * dy), 0.4 * side) << "the mark is cut at " << x << "," << y;
            }
        EXPECT_GT(ink, side * side / 20) << "no mark drawn";
    }
}

TEST(AppIcon, TheTileHasTransparentCornersAndTheMarkOnIt) {
    PictureRaster r;
    ASSERT_TRUE(appPictures().raster("app-icon", 192, 192, r));
    for (auto [x, y] : {std::pair{0, 0}, std::pair{191, 0}, std::pair{0, 191}, std::pair{191, 191}})
        EXPECT_EQ(r.argb[std::size_t(y) * 192 + x] >> 24, 0u) << x << "," << y;
    const std::uint32_t ground = r.argb[std::size_t(96) * 192 + 20];
    EXPECT_EQ(ground >> 24, 0xFFu);
    EXPECT_FALSE(isMarkInk(ground));
    EXPECT_TRUE(isMarkInk(r.argb[std::size_t(107) * 192 + 96])) << "the clock's hub";
}

}  // namespace
}  // namespace tw
