// What the scenario driver adds on top of the engine: a scripted 30-minute
// wait on the same-time game screen with its clock running, parsed and run
// through ScenarioRunner, against the same frames run on the backend directly.
#include <benchmark/benchmark.h>

#include "backends/headless/headless_backend.h"
#include "driver/headless_host.h"
#include "driver/scenario_runner.h"
#include "driver/scenario_target.h"
#include "game/prefs_keys.h"
#include "screens/screens.h"

namespace {

// Two benchmarks play the same game from a fresh headless backend in each iteration: one has a
// ScenarioRunner carry out this script, the other makes the matching backend calls by hand. Both
// report frames per second, so the gap between the two rates is the driver's cost. A change to the
// script needs the same change in the direct version, or the two stop being comparable.
constexpr const char* kScript =
    "pref set int gameMode 1\n"
    "pref set int sameMin 30\n"
    "load GamePlaySameTime\n"
    "frame 2\n"
    "tap samemanager.OnStartClick\n"
    "wait 1800\n"
    "expect screen GamePlaySameTime\n";

void BM_ScriptedHalfHourGame(benchmark::State& state) {
    // Parsed once, ahead of the timed loop, so parsing is not in the measured time.
    tw::Scenario scenario = tw::parseScenario(kScript, "bench");
    std::int64_t frames = 0;
    for (auto _ : state) {
        tw::HeadlessBackend backend({tw::registerAllScreens, {}, {}, tw::kLaunchScreen});
        tw::HeadlessHost host(backend);
        tw::ScenarioRunner runner(host, {});
        tw::ScenarioTally t = runner.run(scenario);
        // The script has a single expect, so a clean run tallies exactly one pass.
        if (t.failed != 0 || t.passed != 1) {
            state.SkipWithError("the script did not run cleanly");
            // SkipWithError does not leave the loop by itself.
            break;
        }
        // The engine is new in each iteration, so its count is added to the total.
        frames += std::int64_t(backend.engine().frameCount());
    }
    state.counters["frames_per_second"] = benchmark::Counter(double(frames), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ScriptedHalfHourGame)->Unit(benchmark::kMillisecond);

void BM_DirectHalfHourFrames(benchmark::State& state) {
    std::int64_t frames = 0;
    for (auto _ : state) {
        tw::HeadlessBackend backend({tw::registerAllScreens, {}, {}, tw::kLaunchScreen});
        backend.prefs().setInt(tw::keys::gameMode, 1);
        backend.prefs().setInt(tw::keys::sameMin, 30);
        backend.load(tw::kGamePlaySameTime);
        // Two frames, as the script's "frame 2", before the button is looked up.
        backend.runFrame(1.0f / 60);
        backend.runFrame(1.0f / 60);
        tw::Component* manager = tw::findComponent(backend.engine(), "samemanager", 1);
        tw::Object* start = manager ? tw::findBoundButton(backend.engine(), *manager, "OnStartClick") : nullptr;
        if (!start) {
            state.SkipWithError("no Start button on the game screen");
            break;
        }
        backend.tap(*start);
        // 1800 s of 1/60 s frames, as the scripted wait runs them.
        double end = backend.engine().time() + 1800;
        while (backend.engine().time() < end) backend.runFrame(1.0f / 60);
        // About 108,000 frames for the wait (1800 x 60), plus those run before the tap.
        frames += std::int64_t(backend.engine().frameCount());
    }
    state.counters["frames_per_second"] = benchmark::Counter(double(frames), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DirectHalfHourFrames)->Unit(benchmark::kMillisecond);

}  // namespace
