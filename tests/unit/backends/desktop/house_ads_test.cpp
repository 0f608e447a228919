/*
 * Takes a house advert from load to close on an Engine whose clock is set by hand, with a
 * switchable network and an opener that only records links. In the fixture a worker posts the
 * load's result to the engine, and the callbacks, which append to events, run in the next frame.
 * Show puts an overlay at the engine's root; taps on it are queued by object id and take effect in
 * the following frame. The usual order is thus wired, load, workerPosted, frame, show, then the
 * clock moved past the input guard before a tap.
 */
#include "backends/desktop/house_ads.h"

#include <gtest/gtest.h>

#include <thread>

#include "backends/desktop/house_ad_overlay.h"
#include "engine/component.h"
#include "engine/memory_store.h"

namespace tw {
namespace {

using namespace std::chrono_literals;

struct SwitchNetwork : Network {
    bool up = true;
    bool reachable() const override { return up; }
};

struct RecordingOpener : UrlOpener {
    std::vector<std::string> opened;
    void open(const std::string& url) override { opened.push_back(url); }
};

constexpr const char* kLink = "https://example.com/more-games";

struct SteppedClock : MonotonicClock {
    std::int64_t now = 1'000'000;
    std::int64_t nowUs() const override { return now; }
};

// Services holds a pointer to the clock, not a copy, so the clock has to outlive an engine built
// from it. The fixture meets this by declaring clock before engine.
Services withClock(MonotonicClock& clock) {
    Services s;
    s.clock = &clock;
    return s;
}

// Records the focus reports the app gets and counts its updates.
struct AppWatcher : Component {
    std::vector<bool> focus;
    int updates = 0;
    std::string_view className() const override { return "AppWatcher"; }
    void describe(Inspector&) override {}
    void onApplicationFocus(bool focused) override { focus.push_back(focused); }
    void update() override { ++updates; }
};

struct AdsFixture : testing::Test {
    SteppedClock clock;
    Engine engine{withClock(clock)};
    MemoryPreferenceStore prefs;
    SwitchNetwork network;
    RecordingOpener urls;
    // Declared after the engine, store, network and opener it is given, so it is destroyed while
    // they still exist. The 0 ms delay means a load need not wait once the worker gets to it.
    std::unique_ptr<HouseAds> ads = std::make_unique<HouseAds>(engine, prefs, network, urls, kLink, 0ms);
    Object& owner = engine.addTopLevel("AdOwner");
    std::vector<std::string> events;
    std::vector<std::thread::id> threads;

    std::shared_ptr<Interstitial> wired() { return wired(owner); }
    // Hooks up the callbacks before a load can start, so no report is missed, and events keeps
    // them in the order they ran. Those made by note also store their thread; a failure stores its
    // text but no thread. They capture the fixture's pointer and are valid only while it lives.
    std::shared_ptr<Interstitial> wired(Object& registeredWith) {
        auto ad = ads->create("placement");
        ad->registerWith(registeredWith);
        auto note = [this](std::string what) {
            return [this, what] {
                events.push_back(what);
                threads.push_back(std::this_thread::get_id());
            };
        };
        ad->onLoaded(note("loaded"));
        ad->onFailedToLoad([this](const std::string& error) { events.push_back("failed: " + error); });
        ad->onImpression(note("impression"));
        ad->onClicked(note("clicked"));
        ad->onClosed(note("closed"));
        ad->onActivityDestroyed(note("activity destroyed"));
        return ad;
    }
    // Waits for the worker to hand its result to the engine (not yet run).
    bool workerPosted() {
        // Gives up after 2000 sleeps of at least 1 ms, two seconds or a little more, and then
        // returns false for the caller's ASSERT to stop on. It learns that something is pending,
        // not whose it is, so it belongs before any taps are queued.
        for (int i = 0; i < 2000 && !engine.hasPendingInput(); ++i) std::this_thread::sleep_for(1ms);
        return engine.hasPendingInput();
    }
    // 1/64 s is exact in binary, so engine.time() can be compared with EXPECT_EQ after a frame,
    // with no rounding to allow for.
    void frame() { engine.frame(1.0f / 64); }
    Object* overlay() { return engine.root().find(kHouseAdOverlayName); }
    Object* overlayPart(const char* name) { return overlay() ? overlay()->find(name) : nullptr; }
};

// The second initialise has to find the stored id and keep it. The counts at the end catch an
// extra key in either the int or the string store.
TEST_F(AdsFixture, InitialiseWritesOneInstallIdAndKeepsIt) {
    ads->initialise();
    std::string id = prefs.getString(HouseAds::kInstallIdKey);
    EXPECT_GE(id.size(), 16u);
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
    EXPECT_EQ(threads, std::vector<std::thread::id>{std::this_thread::get_id()});
}

TEST_F(AdsFixture, LoadFailsWithTheErrorTextWhenOffline) {
    // Switched off before load, so the answer is already "offline" at whatever moment the load
    // asks.
    network.up = false;
    auto ad = wired();
    ad->load();
    ASSERT_TRUE(workerPosted());
    frame();
    EXPECT_EQ(events, std::vector<std::string>{"failed: Network unreachable"});
}

TEST_F(AdsFixture, NoReportOnceTheOwnerIsGoneOrTheAdIsDisposed) {
    auto gone = wired();
    // This ad has an owner of its own that stays alive, so only dispose() can silence it. Under
    // the shared owner, destroying that owner would hide a dispose() that did nothing.
    auto disposed = wired(engine.addTopLevel("StaysAlive"));
    gone->load();
    disposed->load();
    disposed->dispose();
    ASSERT_TRUE(workerPosted());
    engine.root().destroyChild(&owner);  // gone before the posted report runs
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
    std::shared_ptr<Interstitial> ad;
    for (auto delay : {0ms, 30ms}) {  // posted already, and still waiting on the worker
        auto sdk = std::make_unique<HouseAds>(engine, prefs, network, urls, kLink, delay);
        ad = sdk->create("placement");
        ad->registerWith(owner);
        ad->onLoaded([&] { called = true; });
        ad->load();
        if (delay == 0ms)
            for (int i = 0; i < 2000 && !engine.hasPendingInput(); ++i) std::this_thread::sleep_for(1ms);
        // In the 0 ms round the report already sits in the engine's queue here; in the 30 ms round
        // the load should still be waiting. The sleep that follows lasts delay + 20 ms, so 50 ms
        // in the second round, which gives a worker that wrongly carried on time to post before
        // the frame below.
        sdk.reset();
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
    // The ad reports only while its owner exists, and the screen load below would otherwise be
    // free to take the owner away before "clicked" and "closed" are due.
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
    // The clock has not moved since show, so this lands exactly on the end of the guard, where
    // taps begin to count. The backdrop tap then opens nothing and the button's opens the link,
    // which leaves one entry in opened.
    clock.now += HouseAdOverlay::kInputGuardUs;
    engine.queueClick(overlay()->id());
    engine.queueClick(overlayPart("Advert/Open")->id());
    frame();
    EXPECT_EQ(urls.opened, std::vector<std::string>{kLink});

    ObjectId close = overlayPart("Close")->id();
    engine.queueClick(close);
    engine.queueClick(close);  // a double tap in one frame closes once
    frame();
    EXPECT_EQ(events, (std::vector<std::string>{"loaded", "impression", "clicked", "closed", "activity destroyed"}));
    EXPECT_EQ(overlay(), nullptr);
}

// Taps that were meant for the app land in the advert's first half second;
// after it only the advert's own button is a click on it.
TEST_F(AdsFixture, TheOverlayIgnoresTapsAtFirstAndCountsOnlyItsButton) {
    auto ad = wired();
    ad->load();
    ASSERT_TRUE(workerPosted());
    frame();
    ad->show();
    struct Tap {
        std::int64_t afterUs;
        const char* part;  // nullptr: the backdrop
        std::size_t opened;
        bool open;  // the overlay still up afterwards
    };
    // Times count from the moment of showing, not from the previous tap, and opened is the running
    // total, which is why the Close row still expects 1. The guard's end is inclusive: one
    // microsecond before it the button is ignored, at it the button works. Close has to come last,
    // as it removes the overlay the other rows need.
    const Tap taps[] = {
        {0, "Advert/Open", 0, true},
        {HouseAdOverlay::kInputGuardUs - 1, "Advert/Open", 0, true},
        {HouseAdOverlay::kInputGuardUs - 1, "Close", 0, true},
        {HouseAdOverlay::kInputGuardUs, "Advert", 0, true},
        {HouseAdOverlay::kInputGuardUs, nullptr, 0, true},
        {HouseAdOverlay::kInputGuardUs, "Advert/Open", 1, true},
        {HouseAdOverlay::kInputGuardUs, "Close", 1, false},
    };
    const std::int64_t shown = clock.now;
    for (const Tap& t : taps) {
        SCOPED_TRACE(std::string(t.part ? t.part : "backdrop") + " after " + std::to_string(t.afterUs) + " us");
        ASSERT_NE(overlay(), nullptr);
        clock.now = shown + t.afterUs;
        Object* target = t.part ? overlayPart(t.part) : overlay();
        ASSERT_NE(target, nullptr);
        engine.queueClick(target->id());
        frame();
        EXPECT_EQ(urls.opened.size(), t.opened);
        EXPECT_EQ(overlay() != nullptr, t.open);
    }
}

// The advert pauses the app as another activity would: focus goes, no frame
// time passes and nothing updates below it; focus comes back on close.
TEST_F(AdsFixture, TheAppIsPausedWhileTheAdvertCoversIt) {
    AppWatcher& app = owner.addComponent<AppWatcher>();
    app.runAwake();
    app.runEnable();
    auto ad = wired();
    ad->load();
    ASSERT_TRUE(workerPosted());
    frame();
    // These baselines are read after the load's frame, so what that frame added to the time and
    // the updates is not mistaken for the app running under the advert.
    const double before = engine.time();
    const int updates = app.updates;
    const std::int64_t appClock = engine.clockUs();
    ad->show();
    for (int i = 0; i < 20; ++i) {
        clock.now += 1'000'000;
        frame();
    }
    EXPECT_EQ(engine.time(), before);
    EXPECT_EQ(app.updates, updates);
    EXPECT_EQ(engine.clockUs(), appClock) << "the app's clock stands still too";
    EXPECT_EQ(app.focus, std::vector<bool>{false});
    engine.queueKeyAction("space");  // keys meant for the app go nowhere either
    engine.queueClick(overlayPart("Close")->id());
    frame();
    EXPECT_EQ(overlay(), nullptr);
    // 15,625 us is 1/64 s, the same step that frame() passes, so both clocks must advance by equal
    // amounts. The totals below allow for one running frame only: the frame that closed the advert
    // adds no time and no update.
    clock.now += 15'625;
    frame();
    EXPECT_EQ(app.focus, (std::vector<bool>{false, true}));
    EXPECT_EQ(engine.time(), before + 1.0 / 64);
    EXPECT_EQ(app.updates, updates + 1);
    EXPECT_EQ(engine.clockUs(), appClock + 15'625);
}

TEST_F(AdsFixture, ShowIsRefusedUnlessLoadedAndNotDisposed) {
    auto ad = wired();
    // Capture starts before the first show because each refusal writes its own message: the first
    // for an ad that is not loaded, the second for one that was loaded and then disposed. Both are
    // looked for in the same text.
    testing::internal::CaptureStderr();
    ad->show();  // not loaded yet
    ad->load();
    ASSERT_TRUE(workerPosted());
    frame();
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

namespace tw {
namespace {

// A platform without threads (the browser) hands in its own timer: the load
// waits for it, with the delay asked for, and reports in the next frame.
TEST(HouseAds, AGivenTimerCarriesTheLoadInsteadOfAThread) {
    SteppedClock clock;
    Engine engine{withClock(clock)};
    MemoryPreferenceStore prefs;
    SwitchNetwork network;
    RecordingOpener urls;
    // Keeps each task instead of running it, so the test decides when the delay is over. It is
    // declared before ads because the timer lambda holds a reference to it.
    std::vector<std::pair<std::chrono::milliseconds, std::function<void()>>> timers;
    HouseAds ads(engine, prefs, network, urls, kLink, 250ms,
                 [&](std::chrono::milliseconds delay, std::function<void()> task) {
                     timers.emplace_back(delay, std::move(task));
                 });
    Object& owner = engine.addTopLevel("AdOwner");
    auto ad = ads.create("placement");
    ad->registerWith(owner);
    int loaded = 0;
    ad->onLoaded([&] { ++loaded; });
    ad->load();
    ASSERT_EQ(timers.size(), 1u);
    EXPECT_EQ(timers[0].first, 250ms);
    // A frame alone must not complete the load: the task is still held in timers, however much
    // frame time passes.
    engine.frame(0.1f);
    EXPECT_EQ(loaded, 0);
    timers[0].second();
    EXPECT_EQ(loaded, 1);
}

}  // namespace
}  // namespace tw
