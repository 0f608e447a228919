// The app's pictures against the names its screens draw: a name the artwork
// does not know would be drawn as a plain rectangle.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "art/app_pictures.h"
#include "backends/desktop/house_ad_overlay.h"
#include "backends/headless/headless_backend.h"
#include "game/prefs_keys.h"
#include "screens/screens.h"

namespace tw {
namespace {

void collectPictures(const Object& o, std::set<std::string>& names) {
    if (o.image && !o.image->picture.empty()) names.insert(o.image->picture);
    for (const auto& child : o.children()) collectPictures(*child, names);
}

// Every picture named on a screen (hidden panels included) or on the house
// advert's overlay.
std::set<std::string> picturesTheAppNames() {
    HeadlessBackend backend(HeadlessOptions{registerAllScreens, {}, {}, kLaunchScreen});
    std::set<std::string> names;
    for (const char* screen : {kLaunchScreen, kMainMenu, kGamePlaySameTime, kGamePlayEachMoveTime,
                               kGamePlayTournament, kGameReview, kGameHistory}) {
        backend.engine().loadScreenNow(screen);
        backend.runFrame(1 / 60.0f);
        collectPictures(backend.engine().root(), names);
    }
    showHouseAdOverlay(
        backend.engine(), [] {}, [] {});
    collectPictures(backend.engine().root(), names);
    return names;
}

TEST(AppPictures, KnowsEveryPictureTheAppNamesAndRastersItToTheBoxAsked) {
    const PictureSource& art = appPictures();
    const std::set<std::string> names = picturesTheAppNames();
    ASSERT_TRUE(names.count("advert") && names.count("settings")) << "the screens were not walked";
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(art.knows(name));
        for (auto [w, h] : {std::pair{37, 23}, std::pair{23, 37}}) {
            PictureRaster r;
            ASSERT_TRUE(art.raster(name, w, h, r));
            ASSERT_EQ(r.width, w);
            ASSERT_EQ(r.height, h);
            ASSERT_EQ(r.argb.size(), std::size_t(w) * h);
            EXPECT_EQ(r.tintable, art.tintable(name));
            bool drawn = false;
            for (std::uint32_t px : r.argb) {
                if ((px >> 24) == 0) continue;
                drawn = true;
                // The tint multiplies white: a coloured pixel would come out wrong.
                if (r.tintable) { ASSERT_EQ(px & 0xFFFFFF, 0xFFFFFFu) << std::hex << px; }
            }
            EXPECT_TRUE(drawn) << "an empty picture at " << w << "x" << h;
        }
    }
    EXPECT_FALSE(art.tintable("advert")) << "the advert keeps its own colours";
}

// The raster skips blocks wholly inside or outside a shape's edge; it must
// give every pixel the value working out each pixel's distance gives, at
// small, odd, tall, wide and large (the splash's on a phone) sizes.
TEST(AppPictures, SkippingWholeBlocksChangesNoPixel) {
    std::set<std::string> names = picturesTheAppNames();
    names.insert({"app-icon", "app-icon-full"});
    for (const std::string& name : names) {
        for (auto [w, h] : {std::pair{1, 1}, std::pair{9, 9}, std::pair{37, 23}, std::pair{23, 37},
                            std::pair{468, 570}, std::pair{512, 512}}) {
            SCOPED_TRACE(name + " at " + std::to_string(w) + "x" + std::to_string(h));
            PictureRaster fast, every;
            ASSERT_TRUE(appPictures().raster(name, w, h, fast));
            ASSERT_TRUE(appPicturesEveryPixel().raster(name, w, h, every));
            std::size_t differ = 0;
            for (std::size_t i = 0; i < every.argb.size(); ++i) differ += fast.argb[i] != every.argb[i];
            EXPECT_EQ(differ, 0u);
        }
    }
}

TEST(AppPictures, AnUnknownNameOrAnEmptyBoxRastersNothing) {
    const PictureSource& art = appPictures();
    PictureRaster r;
    EXPECT_FALSE(art.knows("no-such-picture"));
    EXPECT_FALSE(art.raster("no-such-picture", 10, 10, r));
    EXPECT_TRUE(art.tintable("no-such-picture")) << "the plain rectangle drawn instead takes the colour";
    EXPECT_FALSE(art.raster("play", 0, 10, r));
    EXPECT_FALSE(art.raster("play", 10, 0, r));
}

}  // namespace
}  // namespace tw
