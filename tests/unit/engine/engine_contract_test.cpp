// The frame loop's promises that every component relies on: when waits end,
// what cancels a sequence, what survives a load, and the order of a frame.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/engine.h"
#include "engine/memory_store.h"

namespace tw {
namespace {

using Log = std::vector<std::string>;

// A component whose handlers and hooks are set by each test.
struct Probe : Component {
    std::string_view className() const override { return "probe"; }
    Log* log = nullptr;
    // An empty hook is skipped. Tests set enable after addComponent has returned, so they count on
    // onEnable running later than that.
    std::function<void(Probe&)> enable, onUpdate, click;
    void describe(Inspector& ins) override {
        ins.handler("OnClick", [this] {
            if (click) click(*this);
        });
    }
    void onEnable() override {
        if (enable) enable(*this);
    }
    void update() override {
        if (onUpdate) onUpdate(*this);
    }
};

class EngineContract : public ::testing::Test {
protected:
    Engine engine{Services{}};
    Log log;

    // Returns the probe so that a test can set its hooks while the screen is being built.
    Probe& addProbe(Object& on) {
        Probe& p = on.addComponent<Probe>();
        p.log = &log;
        return p;
    }
    // The handler lives on the owner, not on the button, so one probe can serve several buttons.
    // They all get the same name, so tests reach them by the returned reference or by id.
    Object& addButton(Object& parent, Probe& owner) {
        Object& b = parent.addChild("button");
        b.button.emplace();
        bindClick(b, owner, "OnClick");
        return b;
    }
    // The default step of 1/64 s is exact in binary floating point, so frames add up without
    // rounding: 16 of them make exactly 0.25 s.
    void frames(int n, float dt = 1.0f / 64) {
        for (int i = 0; i < n; ++i) engine.frame(dt);
    }
};

// The text is taken by value, so the coroutine keeps its own copy across the wait. The log is a
// reference and has to outlive the sequence.
Sequence waitThenLog(Log& log, double s, std::string what) {
    co_await seconds(s);
    log.push_back(std::move(what));
}

TEST_F(EngineContract, ZeroSecondWaitStartedInAPressActsInTheNextFrame) {
    Object* button = nullptr;
    engine.registerScreen("S", [&](Engine&, Object& screen) {
        Probe& p = addProbe(screen);
        p.click = [&](Probe& self) { self.startSequence(waitThenLog(log, 0, "acted")); };
        button = &addButton(screen, p);
    });
    engine.loadScreenNow("S");
    engine.queueClick(button->id());
    // This frame delivers the press and starts the sequence. Even a wait of zero seconds does not
    // end in the frame that began it.
    frames(1);
    EXPECT_TRUE(log.empty());
    frames(1);
    EXPECT_EQ(log, Log{"acted"});
}

TEST_F(EngineContract, SecondsEndInTheFirstFrameAtOrPastTheDeadline) {
    engine.registerScreen("S", [&](Engine&, Object& screen) {
        addProbe(screen).enable = [&](Probe& self) { self.startSequence(waitThenLog(log, 0.25, "due")); };
    });
    engine.loadScreenNow("S");
    frames(15);  // 15/64 s: just before
    EXPECT_TRUE(log.empty());
    frames(1);  // 16/64 s = 0.25 s exactly
    EXPECT_EQ(log, Log{"due"});
}

TEST_F(EngineContract, HidingAPanelCancelsItsOwnersSequencesAfterTheRunningStep) {
    Object* panel = nullptr;
    Probe* probe = nullptr;
    engine.registerScreen("S", [&](Engine&, Object& screen) {
        panel = &screen.addChild("panel");
        probe = &addProbe(*panel);
    });
    engine.loadScreenNow("S");
    // The lambda captures nothing and takes what it needs as parameters. The closure is a
    // temporary that dies at the end of this statement, while the coroutine lives on and would be
    // left with dangling captures.
    probe->startSequence([](Log& log, Object& panel) -> Sequence {
        co_await seconds(0.1);
        // Reached in the seventh frame, as 6/64 s is still short of 0.1 s. Hiding the panel does
        // not cut the running step short: the next line still logs, and the sequence ends at its
        // following wait.
        panel.setActive(false);
        log.push_back("finished the step");
        co_await nextFrame();
        log.push_back("resumed after hiding");
    }(log, *panel));
    // Due at 0.5 s, the 32nd frame, long after the panel was hidden in the seventh. It shows that
    // hiding cancels the owner's other waiting sequences too, not just the one that did the
    // hiding.
    probe->startSequence(waitThenLog(log, 0.5, "second sequence"));
    frames(64);
    EXPECT_EQ(log, Log{"finished the step"});
    EXPECT_EQ(engine.scheduler().countOwnedBy(probe), 0u);
    // Shown again, the component does not get its old sequences back.
    panel->setActive(true);
    // Another full second, enough for either sequence to log if showing the panel had revived it.
    frames(64);
    EXPECT_EQ(log, Log{"finished the step"});
}

TEST_F(EngineContract, ScreenLoadCancelsTheOldScreensSequencesAndKeepsSurvivors) {
    // Ids rather than pointers, because a screen load may destroy the objects; find() then answers
    // null for one that is gone.
    ObjectId keptId = 0, goneId = 0;
    engine.registerScreen("A", [&](Engine& e, Object& screen) {
        addProbe(screen).enable = [&](Probe& self) { self.startSequence(waitThenLog(log, 0.5, "old screen")); };
        Object& kept = e.addTopLevel("kept");
        addProbe(kept).enable = [&](Probe& self) { self.startSequence(waitThenLog(log, 0.5, "survivor")); };
        e.markSurvive(kept);
        // Top-level like the kept object but not marked to survive, so the mark alone makes the
        // difference.
        goneId = e.addTopLevel("gone").id();
        keptId = kept.id();
    });
    engine.registerScreen("B", [](Engine&, Object&) {});
    engine.loadScreenNow("A");
    // Only asks for the load. Screen B replaces A at the end of the next frame, whereas
    // loadScreenNow acts at once.
    engine.loadScreen("B");
    frames(1);
    EXPECT_EQ(engine.currentScreen(), "B");
    EXPECT_NE(engine.find(keptId), nullptr);
    EXPECT_EQ(engine.find(goneId), nullptr);
    // One second in all, past the 0.5 s both sequences wait for; the one from screen A would have
    // logged by now had it not been cancelled.
    frames(64);
    EXPECT_EQ(log, Log{"survivor"});
}

// An advert shown as the players leave holds the app suspended: the next
// screen is built beneath it, so the advert's close button is still the one
// hit, and closing it resumes the new screen.
TEST_F(EngineContract, ASuspendingOverlayStaysAboveTheScreenLoadedUnderIt) {
    ObjectId overlayId = 0;
    Object* leave = nullptr;
    engine.registerScreen("A", [&](Engine& e, Object& screen) {
        Probe& p = addProbe(screen);
        p.click = [&](Probe&) {
            Object& overlay = e.addTopLevel("overlay");
            // Without this mark the load of B, asked for in the same click, would take the overlay
            // away with screen A.
            e.markSurvive(overlay);
            Probe& closer = addProbe(overlay);
            closer.click = [&](Probe& self) { e.destroy(self.object()); };
            overlay.button.emplace();
            bindClick(overlay, closer, "OnClick");
            overlayId = overlay.id();
            e.suspendUnder(overlayId);
            e.loadScreen("B");
        };
        leave = &addButton(screen, p);
    });
    Object* nextButton = nullptr;
    engine.registerScreen("B", [&](Engine&, Object& screen) {
        Probe& p = addProbe(screen);
        p.click = [&](Probe&) { log.push_back("new screen tapped"); };
        nextButton = &addButton(screen, p);
    });
    engine.loadScreenNow("A");
    engine.queueClick(leave->id());
    // One frame is enough: the click is handled at its start and the load it asks for is carried
    // out at its end.
    frames(1);
    ASSERT_EQ(engine.currentScreen(), "B");
    ASSERT_TRUE(engine.suspended());
    EXPECT_EQ(engine.root().children().back()->id(), overlayId);

    engine.queueClick(nextButton->id());  // beneath the advert: goes nowhere
    frames(1);
    EXPECT_TRUE(log.empty());
    engine.queueClick(overlayId);
    // Two frames, so the test does not pin down in which of them the suspension lifts.
    frames(2);
    EXPECT_FALSE(engine.suspended());
    engine.queueClick(nextButton->id());
    frames(1);
    // A single entry also shows that the tap made beneath the overlay was dropped, not held back
    // until the app resumed.
    EXPECT_EQ(log, Log{"new screen tapped"});
}

TEST_F(EngineContract, OneFrameRunsInputUpdateSequencesDrawEndOfFrameThenLoad) {
    struct LoggingPresenter : Presenter {
        Log* log;
        void draw(Engine&) override { log->push_back("draw"); }
    } presenter;
    presenter.log = &log;
    engine.setPresenter(&presenter);
    Object* button = nullptr;
    engine.registerScreen("A", [&](Engine&, Object& screen) {
        Probe& p = addProbe(screen);
        p.onUpdate = [&](Probe&) { log.push_back("update"); };
        p.click = [&](Probe& self) {
            log.push_back("click");
            // Asked for before anything else in the click, yet "load" has to come last in the log:
            // the request waits until the frame is over.
            self.engine().loadScreen("B");
            self.startSequence([](Log& log) -> Sequence {
                co_await nextFrame();
                log.push_back("sequence");
            }(log));
            // Unlike the next-frame wait above, an end-of-frame wait begun during input ends in
            // that same frame, after drawing and before the load.
            self.startSequence([](Log& log) -> Sequence {
                co_await endOfFrame();
                log.push_back("end of frame");
            }(log));
        };
        button = &addButton(screen, p);
    });
    engine.registerScreen("B", [&](Engine&, Object&) { log.push_back("load"); });
    engine.loadScreenNow("A");
    engine.queueClick(button->id());
    frames(1);  // the click's own frame: its next-frame wait is not yet due
    EXPECT_EQ(log, (Log{"click", "update", "draw", "end of frame", "load"}));
}

TEST_F(EngineContract, UpdateRunsBeforeDueSequencesInTheSameFrame) {
    Probe* probe = nullptr;
    engine.registerScreen("S", [&](Engine&, Object& screen) {
        probe = &addProbe(screen);
        probe->onUpdate = [&](Probe&) { log.push_back("update"); };
    });
    engine.loadScreenNow("S");
    // Started between frames, so its next-frame wait is due in the very first frame. One started
    // by a click, inside a frame, has to wait for the frame after.
    probe->startSequence([](Log& log) -> Sequence {
        co_await nextFrame();
        log.push_back("sequence");
    }(log));
    frames(1);
    EXPECT_EQ(log, (Log{"update", "sequence"}));
}

TEST_F(EngineContract, ClicksReachOnlyActiveInteractableLiveButtons) {
    Object *hidden = nullptr, *locked = nullptr, *doomed = nullptr, *live = nullptr;
    Probe* probe = nullptr;
    engine.registerScreen("S", [&](Engine&, Object& screen) {
        probe = &addProbe(screen);
        probe->click = [&](Probe&) { log.push_back("clicked"); };
        Object& panel = screen.addChild("panel");
        // The button itself stays active and only its panel is switched off below, so a click has
        // to be refused on account of a parent.
        hidden = &addButton(panel, *probe);
        panel.setActive(false);
        locked = &addButton(screen, *probe);
        locked->button->interactable = false;
        doomed = &addButton(screen, *probe);
        live = &addButton(screen, *probe);
    });
    engine.loadScreenNow("S");
    engine.queueClick(hidden->id());
    engine.queueClick(locked->id());
    frames(1);
    EXPECT_TRUE(log.empty());

    // A click queued during a frame whose end destroys its button arrives
    // after the button is gone.
    ObjectId doomedId = doomed->id();
    // Runs after this frame's input has been handled, so the click it queues waits for the next
    // frame, by which time the button has been destroyed.
    probe->onUpdate = [&](Probe& self) {
        self.onUpdate = nullptr;
        self.engine().queueClick(doomedId);
        self.engine().destroy(*doomed);
    };
    frames(1);
    ASSERT_EQ(engine.find(doomedId), nullptr);
    frames(1);
    EXPECT_TRUE(log.empty());
    // This button shares its probe with the other three, so a click logged here shows that the
    // handler works and that the silence before was due to the buttons.
    engine.queueClick(live->id());
    frames(1);
    EXPECT_EQ(log, Log{"clicked"});
}

// Two players' buttons, the second locked until the first is pressed: a
// click's `taken` runs after its handlers when it is delivered, so a press
// queued behind the one that unlocks its button is taken, and one queued
// before it is not.
TEST_F(EngineContract, TakenRunsOnlyForADeliveredClickAfterItsHandlers) {
    for (const bool unlockerFirst : {true, false}) {
        Log got;
        Object *white = nullptr, *black = nullptr;
        // Registered again in each round so that the screen is built with handlers bound to this
        // round's variables.
        engine.registerScreen("S", [&](Engine&, Object& screen) {
            Probe& w = addProbe(screen);
            Probe& b = addProbe(screen);
            white = &addButton(screen, w);
            black = &addButton(screen, b);
            black->button->interactable = false;
            w.click = [&](Probe&) {
                got.push_back("white pressed");
                black->button->interactable = true;
            };
            b.click = [&](Probe&) { got.push_back("black pressed"); };
        });
        engine.loadScreenNow("S");
        frames(1);
        const auto queueWhite = [&] {
            engine.queueClick(white->id(), std::nullopt, [&] { got.push_back("white taken"); });
        };
        const auto queueBlack = [&] {
            engine.queueClick(black->id(), std::nullopt, [&] { got.push_back("black taken"); });
        };
        // With white first, its handler unlocks black before black's click comes up, so both are
        // taken. With black first, its click meets a locked button and is dropped; the unlocking
        // that follows does not bring it back.
        if (unlockerFirst) {
            queueWhite();
            queueBlack();
        } else {
            queueBlack();
            queueWhite();
        }
        frames(1);
        const Log want = unlockerFirst ? Log{"white pressed", "white taken", "black pressed", "black taken"}
                                       : Log{"white pressed", "white taken"};
        EXPECT_EQ(got, want) << (unlockerFirst ? "white queued first" : "black queued first");
    }
}

// The always-present services are there whatever the engine was given: a
// given one is used, a missing one has a stand-in that fails softly (a
// component uses them without a check); the optional ones stay absent.
TEST(EngineServices, AlwaysPresentServicesAreNeverAbsent) {
    // Declared outside the loop, so it outlives the engine that is given a pointer to it.
    MemoryPreferenceStore given;
    Services only;
    only.prefs = &given;
    for (Services services : {Services{}, only}) {
        Engine engine{services};
        Services& s = engine.services();
        ASSERT_TRUE(s.prefs && s.display && s.files && s.shareSheet);
        if (services.prefs) { EXPECT_EQ(s.prefs, &given); }
        s.prefs->setInt("k", 7);
        EXPECT_EQ(s.prefs->getInt("k"), 7);
        RgbImage image;
        EXPECT_FALSE(s.display->capture(10, 10, image));
        EXPECT_FALSE(s.files->writeFile("/tmp/x", {1, 2}));
        // The whole chain must run without a share sheet having been supplied, so createRequest()
        // has to return a usable request.
        s.shareSheet->createRequest()->addFile("f").setSubject("s").setText("t").share();
        // These three stay null when not supplied, so code that uses them must check first.
        EXPECT_EQ(s.keys, nullptr);
        EXPECT_EQ(s.audio, nullptr);
        EXPECT_EQ(s.recorder, nullptr);
    }
}

}  // namespace
}  // namespace tw
