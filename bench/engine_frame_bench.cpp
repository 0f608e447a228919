// One engine frame on a screen of 200 objects with 50 sequences waiting, the
// shape of a game screen in play: a few components updating every frame
// (a countdown writing its labels, a key watcher), the rest idle, sequences
// waiting on long timers and on predicates.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "engine/component.h"
#include "engine/engine.h"
#include "engine/memory_store.h"

namespace {

class NoKeys : public tw::KeyInput {
public:
    bool isHeld(std::string_view) const override { return false; }
};

// Counts down and rewrites its label every frame, as a running clock does.
class Countdown : public tw::Component {
public:
    std::string_view className() const override { return "Countdown"; }
    tw::Label* label = nullptr;
    float remaining = 1800;
    void update() override {
        remaining -= engine().deltaTime();
        char text[8];
        std::snprintf(text, sizeof text, "%02d", int(remaining) % 60);
        label->text = text;
        if (services().prefs->getInt("gameMode") == 0) remaining = 0;
    }
};

class EscapeWatcher : public tw::Component {
public:
    std::string_view className() const override { return "EscapeWatcher"; }
    int seen = 0;
    void update() override {
        if (services().keys->isHeld("escape")) ++seen;
    }
};

class Idle : public tw::Component {
public:
    std::string_view className() const override { return "Idle"; }
};

// Holds `count` sequences: most wait on a timer that is not due, some on a
// predicate tested every frame.
class Waiter : public tw::Component {
public:
    std::string_view className() const override { return "Waiter"; }
    int timers = 0;
    int predicates = 0;
    bool released = false;
    void onEnable() override {
        for (int i = 0; i < timers; ++i) startSequence(waitLong(1e9 + i));
        for (int i = 0; i < predicates; ++i) startSequence(waitFor());
    }
    tw::Sequence waitLong(double s) { co_await tw::seconds(s); }
    tw::Sequence waitFor() {
        co_await tw::until([this] { return released; });
    }
};

constexpr int kObjects = 200;
constexpr int kSequences = 50;

// Ten panels of labels and buttons; `predicateWaits` of the 50 sequences wait on predicates.
void buildScreen(tw::Object& screen, int predicateWaits) {
    int made = 1;
    for (int p = 0; p < 10 && made < kObjects; ++p) {
        tw::Object& panel = screen.addChild("panel" + std::to_string(p));
        panel.image = tw::Image{};
        ++made;
        for (int c = 0; c < 18 && made < kObjects; ++c, ++made) {
            tw::Object& child = panel.addChild("item" + std::to_string(c));
            if (c % 3 == 0) child.button = tw::Button{};
            child.label = tw::Label{"00", {}, 0.5f, tw::Align::Center, false};
            if (c == 0 && p < 2) child.addComponent<Countdown>().label = &*child.label;
            else if (c % 6 == 1) child.addComponent<Idle>();
        }
    }
    while (made < kObjects) {
        screen.addChild("filler" + std::to_string(made));
        ++made;
    }
    screen.addComponent<EscapeWatcher>();
    Waiter& waiter = screen.addComponent<Waiter>();
    waiter.timers = kSequences - predicateWaits;
    waiter.predicates = predicateWaits;
}

int countObjects(const tw::Object& object) {
    int n = 1;
    for (const auto& child : object.children()) n += countObjects(*child);
    return n;
}

void BM_EngineFrame(benchmark::State& state) {
    const int predicateWaits = int(state.range(0));
    tw::MemoryPreferenceStore prefs;
    prefs.setInt("gameMode", 1);
    NoKeys keys;
    tw::Services services;
    services.prefs = &prefs;
    services.keys = &keys;
    tw::Engine engine(services);
    engine.registerScreen("Bench", [&](tw::Engine&, tw::Object& screen) { buildScreen(screen, predicateWaits); });
    engine.loadScreenNow("Bench");
    engine.frame(1.0f / 64);  // runs start() once, outside the timing

    if (engine.scheduler().size() != std::size_t(kSequences)) state.SkipWithError("wrong number of sequences");
    if (countObjects(engine.root()) - 1 != kObjects) state.SkipWithError("wrong number of objects");
    for (auto _ : state) engine.frame(1.0f / 64);
    state.counters["objects"] = kObjects;
    state.counters["sequences"] = double(engine.scheduler().size());
}
BENCHMARK(BM_EngineFrame)->Arg(0)->Arg(10)->Arg(50)->ArgName("predicateWaits");

}  // namespace
