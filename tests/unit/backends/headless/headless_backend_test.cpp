// The headless fakes where a scenario cannot see: the capture's crop, real
// file writes and their failure, the cache dir's lifetime, and advert reports
// that must not reach a destroyed owner.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "backends/headless/headless_backend.h"
#include "engine/component.h"

namespace tw {
namespace {

// Pixel (x, y) of a w-wide frame holds x, y and w, so a wrong row stride shows.
bool gradient(Engine&, int w, int h, RgbImage& out) {
    out.width = w;
    out.height = h;
    out.pixels.resize(std::size_t(w) * h * 3);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint8_t* p = &out.pixels[(std::size_t(y) * w + x) * 3];
            p[0] = std::uint8_t(x);
            p[1] = std::uint8_t(y);
            p[2] = std::uint8_t(w);
        }
    return true;
}

TEST(HeadlessDisplay, CaptureCopiesTheTopLeftRectangleOfTheFrame) {
    HeadlessBackend backend({{}, {}, gradient, {}});
    backend.setScreenSize(200, 100);
    RgbImage img;
    ASSERT_TRUE(backend.display().capture(30, 20, img));
    ASSERT_EQ(img.pixels.size(), 30u * 20 * 3);
    const std::uint8_t* last = &img.pixels[(19 * 30 + 29) * 3];
    EXPECT_EQ(last[0], 29);
    EXPECT_EQ(last[1], 19);
    EXPECT_EQ(last[2], 200);
    // Larger than the screen, or empty: refused.
    EXPECT_FALSE(backend.display().capture(201, 100, img));
    EXPECT_FALSE(backend.display().capture(0, 100, img));
    EXPECT_EQ(backend.journal().lines(),
              (std::vector<std::string>{"capture 30 20", "capture 201 100 (failed)", "capture 0 100 (failed)"}));
}

TEST(HeadlessDisplay, WithoutARendererCaptureFailsCleanly) {
    HeadlessBackend backend;
    RgbImage img;
    EXPECT_FALSE(backend.display().capture(540, 960, img));
    EXPECT_FALSE(backend.screenshot("unused.png").empty());
    EXPECT_FALSE(std::filesystem::exists("unused.png"));
}

TEST(HeadlessFiles, WritesRealFilesInADirThatGoesWithTheRun) {
    std::string dir;
    {
        HeadlessBackend backend;
        dir = backend.files().cacheDir();
        ASSERT_FALSE(dir.empty());
        EXPECT_EQ(backend.files().cacheDir(), dir);
        std::string path = dir + "/shared img.png";
        ASSERT_TRUE(backend.files().writeFile(path, {1, 2, 3}));
        ASSERT_TRUE(backend.files().writeFile(path, {9}));  // replaced, not appended
        EXPECT_EQ(std::filesystem::file_size(path), 1u);
        EXPECT_FALSE(backend.files().writeFile(dir + "/no/such/dir/x", {1}));
        EXPECT_EQ(backend.journal().lines(),
                  (std::vector<std::string>{"file write " + path + " 3", "file write " + path + " 1",
                                            "file write " + dir + "/no/such/dir/x (failed)"}));
    }
    EXPECT_FALSE(std::filesystem::exists(dir));
}

struct AdHolder : Component {
    std::string_view className() const override { return "holder"; }
    int* heard = nullptr;
    void awake() override {
        ad = services().ads->create("p");
        ad->registerWith(object());
        ad->onLoaded([this] { ++*heard; });
    }
    std::shared_ptr<Interstitial> ad;
};

TEST(HeadlessAds, ReportsStopWhenTheRegisteredObjectIsGone) {
    int heard = 0;
    HeadlessBackend backend({[&](Engine& e) {
                                 e.registerScreen("A", [&](Engine&, Object& s) {
                                     s.addChild("holder").addComponent<AdHolder>().heard = &heard;
                                 });
                                 e.registerScreen("B", [](Engine&, Object&) {});
                             },
                             {},
                             {},
                             {}});
    ASSERT_EQ(backend.load("A"), "");
    backend.runFrame(0.1f);
    EXPECT_EQ(backend.adEvent(AdEvent::Loaded, "", 0), "");
    EXPECT_EQ(heard, 1);
    ASSERT_EQ(backend.load("B"), "");
    backend.runFrame(0.1f);
    EXPECT_EQ(backend.adEvent(AdEvent::Loaded, "", 1), "");
    EXPECT_EQ(heard, 1);
    EXPECT_NE(backend.adEvent(AdEvent::Loaded, "", 2), "");  // never created
    // Object ids start again in the next run: the old interstitial stays silent.
    backend.relaunch();
    ASSERT_EQ(backend.load("A"), "");
    backend.runFrame(0.1f);
    EXPECT_EQ(backend.adEvent(AdEvent::Loaded, "", -1), "");
    EXPECT_EQ(heard, 2);
}

// Replaces its interstitial on each call, as the advert component does: the
// ones it let go of still report while their object exists.
struct AdReplacer : Component {
    std::string_view className() const override { return "replacer"; }
    int* heard = nullptr;
    void awake() override { replace(); }
    void replace() {
        ad = services().ads->create("p");
        ad->registerWith(object());
        ad->onLoaded([this] { ++*heard; });
    }
    std::shared_ptr<Interstitial> ad;
};

// Over a long run the SDK keeps only the interstitials that may still report;
// numbers run on, and a report to a dropped one is as silent as before.
TEST(HeadlessAds, DropsOnlyInterstitialsThatCanNoLongerReport) {
    int heard = 0;
    AdReplacer* replacer = nullptr;
    HeadlessBackend backend({[&](Engine& e) {
                                 e.registerScreen("A", [&](Engine&, Object& s) {
                                     replacer = &s.addChild("replacer").addComponent<AdReplacer>();
                                     replacer->heard = &heard;
                                 });
                             },
                             {},
                             {},
                             {}});
    for (int i = 0; i < 200; ++i) {  // 1..200, each on an object the next load destroys
        ASSERT_EQ(backend.load("A"), "");
        backend.runFrame(0.1f);
    }
    for (int i = 0; i < 100; ++i) replacer->replace();  // 201..300, all on the live object
    const HeadlessAds& ads = backend.ads();
    EXPECT_EQ(ads.created(), 300);
    EXPECT_LT(ads.kept().size(), 150u) << "the ones of destroyed objects are dropped";
    for (int n = 200; n <= 300; ++n) EXPECT_NE(ads.get(n), nullptr) << n << " may still report";

    EXPECT_EQ(ads.get(5), nullptr);
    EXPECT_EQ(backend.adEvent(AdEvent::Loaded, "", 5), "") << "a dropped number is no error";
    EXPECT_EQ(heard, 0);
    EXPECT_EQ(backend.adEvent(AdEvent::Loaded, "", 250), "");
    EXPECT_EQ(heard, 1) << "let go of by the app, its object alive: it reports";
    EXPECT_EQ(backend.adEvent(AdEvent::Loaded, "", -1), "");
    EXPECT_EQ(heard, 102) << "every one on the live object, none other";
    EXPECT_EQ(backend.adEvent(AdEvent::Loaded, "", 301), "no interstitial 301 (300 created)");

    backend.relaunch();
    ASSERT_EQ(backend.load("A"), "");
    backend.runFrame(0.1f);
    const std::vector<std::string>& lines = backend.journal().lines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "ads create p 301"), lines.end()) << "numbers run on across runs";
    for (int i = 0; i < 300; ++i) replacer->replace();
    EXPECT_EQ(ads.get(250), nullptr) << "orphaned by the relaunch";
    EXPECT_EQ(ads.created(), 601);
}

}  // namespace
}  // namespace tw
