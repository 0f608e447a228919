/*
 * Drives the house advert SDK through its whole life: install id, load, show, click, close and
 * disposal. A load runs on a worker thread that posts its result to the engine, and the handlers
 * run when a later frame takes it up. The tests therefore wait for the post, check what has or has
 * not happened, then run a frame. Handlers append to a shared event list, so one comparison checks
 * both which reports came and their order. Owners, handles and the SDK itself are dropped at
 * various points to see which reports must still arrive.
 */
#include "platform/sdl/house_ads.h"

#include <gtest/gtest.h>

#include <thread>

#include "platform/memory_store.h"
#include "platform/sdl/house_ad_overlay.h"

namespace tw {
namespace {

using namespace std::chrono_literals;

struct SwitchNetwork : Network {
    bool up = true;
    bool reachable() const override { return up; }
};

// Keeps the addresses in the order they were asked for, so a test can see both the link and how
// often it was opened.
struct RecordingOpener : UrlOpener {
    std::vector<std::string> opened;
    void open(const std::string& url) override { opened.push_back(url); }
};

constexpr const char* kLink = "https://example.com/more-games";

struct AdsFixture : testing::Test {
    Engine engine{Services{}};
    MemoryPreferenceStore prefs;
    SwitchNetwork network;
    RecordingOpener urls;
    // Declared after the engine, store, network and opener it is built on, so it is also destroyed
    // before them.
    std::unique_ptr<HouseAds> ads = std::make_unique<HouseAds>(engine, prefs, network, urls, kLink, 0ms);
    Object& owner = engine.addTopLevel("AdOwner");
    std::vector<std::string> events;
    std::vector<std::thread::id> threads;

    std::shared_ptr<Interstitial> wired() { return wired(owner); }
    // Takes the owner as a parameter because reports stop once the object an advert is registered
    // with is gone; a test can tie two adverts to different lifetimes.
    std::shared_ptr<Interstitial> wired(Object& registeredWith) {
        auto ad = ads->create("placement");
        ad->registerWith(registeredWith);
        // Returns a closure holding its own copy of the text, since the handlers run long after
        // this function has returned.
        auto note = [this](std::string what) {
            return [this, what] {
                events.push_back(what);
                threads.push_back(std::this_thread::get_id());
            };
        };
        ad->onLoaded(note("loaded"));
        // Records the text but no thread id, so events and threads line up by index only while no
        // load has failed.
        ad->onFailedToLoad([this](const std::string& error) { events.push_back("failed: " + error); });
        ad->onImpression(note("impression"));
        ad->onClicked(note("clicked"));
        ad->onClosed(note("closed"));
        ad->onActivityDestroyed(note("activity destroyed"));
        return ad;
    }
    // Waits for the worker to hand its result to the engine (not yet run).
    bool workerPosted() {
        // Gives up after 2000 sleeps of at least 1 ms, about two seconds, so a lost result fails
        // the caller's assertion instead of hanging the run.
        for (int i = 0; i < 2000 && !engine.hasPendingInput(); ++i) std::this_thread::sleep_for(1ms);
        return engine.hasPendingInput();
    }
    void frame() { engine.frame(1.0f / 64); }
    Object* overlay() { return engine.root().find(kHouseAdOverlayName); }
    // Searches afresh on each call, so it gives null once the overlay is closed and no stale
    // pointer is kept.
    Object* overlayPart(const char* name) { return overlay() ? overlay()->find(name) : nullptr; }
};

TEST_F(AdsFixture, InitialiseWritesOneInstallIdAndKeepsIt) {
    ads->initialise();
    std::string id = prefs.getString(HouseAds::kInstallIdKey);
    EXPECT_GE(id.size(), 16u);
    // The second call must find the stored id and leave it alone; a new id would differ from the
    // copy taken above.
    ads->initialise();
    EXPECT_EQ(prefs.getString(HouseAds::kInstallIdKey), id);
    EXPECT_TRUE(prefs.ints().empty());
    EXPECT_EQ(prefs.strings().size(), 1u) << "one private entry, nothing else";
}

TEST_F(AdsFixture, LoadReportsOnTheMainThreadInsideAFrame) {
    auto ad = wired();
    ad->load();
    ASSERT_TRUE(workerPosted());
    EXPECT_TRUE(events.empty()) << "nothing may run on the worker";
    frame();
    EXPECT_EQ(events, std::vector<std::string>{"loaded"});
    // One entry equal to the test's own thread: the handler ran inside frame(), not on the worker.
    EXPECT_EQ(threads, std::vector<std::thread::id>{std::this_thread::get_id()});
}

TEST_F(AdsFixture, LoadFailsWithTheErrorTextWhenOffline) {
    network.up = false;
    auto ad = wired();
    ad->load();
    ASSERT_TRUE(workerPosted());
    frame();
    EXPECT_EQ(events, std::vector<std::string>{"failed: Network unreachable"});
}

TEST_F(AdsFixture, NoReportOnceTheOwnerIsGoneOrTheAdIsDisposed) {
    auto gone = wired();
    // Registered with an object that stays alive, so only dispose() can be what silences this
    // advert.
    auto disposed = wired(engine.addTopLevel("StaysAlive"));
    gone->load();
    disposed->load();
    disposed->dispose();
    ASSERT_TRUE(workerPosted());
    engine.root().destroyChild(&owner);  // gone before the posted report runs
    // Several frames, so that a report arriving a little late would still be caught.
    for (int i = 0; i < 3; ++i) frame();
    EXPECT_TRUE(events.empty());
}

TEST_F(AdsFixture, AReplacedInterstitialStillReportsItsLoad) {
    auto ad = wired();
    ad->load();
    ad.reset();  // the app dropped it; the SDK finishes the load it started
    ASSERT_TRUE(workerPosted());
    frame();
    EXPECT_EQ(events, std::vector<std::string>{"loaded"});
}

TEST(HouseAds, DestroyedWithALoadInFlightDeliversNothing) {
    Engine engine{Services{}};
    MemoryPreferenceStore prefs;
    SwitchNetwork network;
    RecordingOpener urls;
    Object& owner = engine.addTopLevel("AdOwner");
    bool called = false;
    // Outlives the SDK on purpose: the calls after the reset go through this handle.
    std::shared_ptr<Interstitial> ad;
    for (auto delay : {0ms, 30ms}) {  // posted already, and still waiting on the worker
        auto sdk = std::make_unique<HouseAds>(engine, prefs, network, urls, kLink, delay);
        ad = sdk->create("placement");
        ad->registerWith(owner);
        ad->onLoaded([&] { called = true; });
        ad->load();
        // With no delay, wait until the report is queued, then destroy the SDK. With 30 ms,
        // destroy it at once, while the load is still under way.
        if (delay == 0ms)
            for (int i = 0; i < 2000 && !engine.hasPendingInput(); ++i) std::this_thread::sleep_for(1ms);
        sdk.reset();
        // For the 30 ms round this sleeps 50 ms, past the time the load would have ended, so a
        // late post would reach the next frame.
        std::this_thread::sleep_for(delay + 20ms);
        engine.frame(1.0f / 64);
        ad->load();  // a handle that outlived its SDK does nothing
        ad->show();
        engine.frame(1.0f / 64);
    }
    EXPECT_FALSE(called);
    EXPECT_EQ(engine.root().find(kHouseAdOverlayName), nullptr);
}

TEST_F(AdsFixture, ShowCoversTheAppAndCloseReportsClosedThenActivityDestroyed) {
    engine.registerScreen("Other", [](Engine&, Object&) {});
    // The advert reports only while its owner lives, so the owner has to survive the screen load
    // below for the later events to arrive.
    engine.markSurvive(owner);
    auto ad = wired();
    ad->load();
    ASSERT_TRUE(workerPosted());
    frame();
    ad->show();
    ASSERT_NE(overlay(), nullptr);
    EXPECT_EQ(engine.root().children().back().get(), overlay()) << "added last, drawn on top";
    ASSERT_TRUE(overlay()->button) << "the backdrop takes taps meant for the app";
    EXPECT_EQ(overlayPart("Advert")->image->picture, "advert");
    frame();
    EXPECT_EQ(events, (std::vector<std::string>{"loaded", "impression"}));

    engine.loadScreenNow("Other");
    ASSERT_NE(overlay(), nullptr) << "an advert stays up across a screen load";
    // A tap on the backdrop must open nothing: the single link recorded below comes from the tap
    // on the advert.
    engine.queueClick(overlay()->id());
    engine.queueClick(overlayPart("Advert")->id());
    frame();
    EXPECT_EQ(urls.opened, std::vector<std::string>{kLink});

    // Taken before the frame, because closing removes the button.
    ObjectId close = overlayPart("Close")->id();
    engine.queueClick(close);
    engine.queueClick(close);  // a double tap in one frame closes once
    frame();
    EXPECT_EQ(events, (std::vector<std::string>{"loaded", "impression", "clicked", "closed", "activity destroyed"}));
    EXPECT_EQ(overlay(), nullptr);
}

TEST_F(AdsFixture, ShowIsRefusedUnlessLoadedAndNotDisposed) {
    auto ad = wired();
    testing::internal::CaptureStderr();
    ad->show();  // not loaded yet
    ad->load();
    ASSERT_TRUE(workerPosted());
    frame();
    // The load has been reported by now, so the second refusal can only come from the disposal.
    ad->dispose();
    EXPECT_TRUE(ad->disposed());
    ad->show();
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(overlay(), nullptr);
    EXPECT_NE(err.find("no advert is loaded"), std::string::npos) << err;
    EXPECT_NE(err.find("disposed"), std::string::npos) << err;
}

}  // namespace
}  // namespace tw
