// A whole 30-minute same-time game, simulated headless at 60 frames a second:
// White and Black make 40 moves each, evenly spread, every frame counting the
// running clock down and rewriting its labels. Reports frames per second of
// wall time over the whole game (load, Start, taps, every frame).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "backends/headless/headless_backend.h"
#include "game/game_manager.h"
#include "game/prefs_keys.h"
#include "screens/screens.h"

namespace {

constexpr float kDt = 1.0f / 60;
constexpr int kGameFrames = 30 * 60 * 60;
constexpr int kMovesEach = 40;

// The active button bound to a handler, as a tap in the window would find it.
tw::Object* buttonFor(tw::Object& at, std::string_view handler) {
    if (at.button && at.activeInHierarchy())
        for (auto& b : at.button->onClick)
            if (b.handler == handler) return &at;
    for (auto& child : at.children())
        if (tw::Object* found = buttonFor(*child, handler)) return found;
    return nullptr;
}

tw::Object& mustFind(tw::Engine& engine, std::string_view handler) {
    tw::Object* o = buttonFor(engine.root(), handler);
    if (!o) {
        std::fprintf(stderr, "no active button for %.*s\n", int(handler.size()), handler.data());
        std::abort();
    }
    return *o;
}

void BM_SameTimeGame30Min(benchmark::State& state) {
    std::int64_t frames = 0;
    for (auto _ : state) {
        tw::HeadlessBackend backend({tw::registerAllScreens, {}, {}, tw::kLaunchScreen});
        tw::PreferenceStore& prefs = backend.prefs();
        prefs.setInt(tw::keys::gameMode, 1);
        prefs.setInt(tw::keys::sameMin, 30);
        backend.load(tw::kGamePlaySameTime);
        backend.runFrame(kDt);
        tw::Engine& engine = backend.engine();
        backend.tap(mustFind(engine, "samemanager.OnStartClick"));
        for (int i = 0; i < 20; ++i) backend.runFrame(kDt);
        tw::Object& white = mustFind(engine, "samemanager.OnPlayer1Click");
        tw::Object& black = mustFind(engine, "samemanager.OnPlayer2Click");

        const int between = kGameFrames / (2 * kMovesEach);
        for (int f = 0; f < kGameFrames; ++f) {
            if (f % between == between - 1) {
                int move = f / between;
                backend.tap(move % 2 == 0 ? white : black);
            }
            backend.runFrame(kDt);
        }
        // The last tap's move lands in the frame after it.
        backend.runFrame(kDt);
        frames += kGameFrames + 22;
        auto* manager = engine.root().child(0)->getComponent<tw::GameManager>();
        if (!manager || prefs.getInt(tw::keys::whiteMove) != kMovesEach ||
            prefs.getInt(tw::keys::blackMove) != kMovesEach) {
            state.SkipWithError("the simulated game did not play 40 moves a side");
            break;
        }
        benchmark::DoNotOptimize(manager->remainingTime(1));
        backend.journal().clear();
    }
    state.counters["frames_per_second"] = benchmark::Counter(double(frames), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SameTimeGame30Min)->Unit(benchmark::kMillisecond);

}  // namespace
