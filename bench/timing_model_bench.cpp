// The time-control model: what a press and a view cost, and a drift check.
// The drift runs play a whole ~3-hour game (plus pauses) of 40/5400+30:1800+30 (80 moves
// each, random move times and pauses at exact µs) and compare the final
// clocks with plain integer arithmetic done here; drift_us must be 0. The
// observed run also reads the clock at every 60 Hz frame, which must change
// nothing.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <random>
#include <variant>
#include <vector>

#include "timing/game_clock.h"

namespace {

using tw::timing::GameClock;
using tw::timing::Micros;
using tw::timing::TimeControl;

constexpr Micros kS = tw::timing::kMicrosPerSecond;

TimeControl control(const char* text) { return std::get<TimeControl>(tw::timing::parseTimeControl(text)); }

void BM_Press(benchmark::State& state) {
    GameClock clock(control("40/5400+30:1800+30"), control("40/5400+30:1800+30"));
    clock.start(0);
    Micros t = 0;
    for (auto _ : state) {
        t += 1'000'003;
        benchmark::DoNotOptimize(clock.press(clock.turn(), t));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Press);

void BM_View(benchmark::State& state) {
    GameClock clock(control("40/5400+30:1800+30"), control("40/5400+30:1800+30"));
    clock.start(0);
    for (Micros t = 1; t <= 50; ++t) clock.press(clock.turn(), t * 7 * kS);
    Micros now = 350 * kS;
    for (auto _ : state) {
        now += 16'667;
        benchmark::DoNotOptimize(clock.view(1, now));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_View);

struct Game {
    std::vector<Micros> think;       // move times, White's and Black's alternately
    std::vector<Micros> pauseAfter;  // a pause after the move (0: none)
    Micros expected[2] = {0, 0};
};

// Move times from a seeded RNG, kept inside the time left; the expected
// clocks by plain arithmetic: base + stage 2 + 30 s a move - time used.
Game makeGame() {
    std::mt19937_64 rng(1234);
    std::uniform_int_distribution<Micros> thinkDist(1, 130 * kS);
    std::uniform_int_distribution<int> pauseChance(0, 9);
    std::uniform_int_distribution<Micros> pauseDist(1, 120 * kS);
    Game g;
    Micros left[2] = {5400 * kS, 5400 * kS};
    for (int move = 1; move <= 80; ++move) {
        for (int side = 0; side < 2; ++side) {
            Micros t = thinkDist(rng);
            if (t >= left[side]) t = left[side] / 2;
            left[side] -= t;
            left[side] += 30 * kS;
            if (move == 40) left[side] += 1800 * kS;
            g.think.push_back(t);
            g.pauseAfter.push_back(pauseChance(rng) == 0 ? pauseDist(rng) : 0);
        }
    }
    g.expected[0] = left[0];
    g.expected[1] = left[1];
    return g;
}

// Plays the game; with `frames`, observe() and view() at every 60 Hz frame.
// Returns the summed |clock - expected| over both sides, and counts frames
// in which the running side's clock read more than in the frame before.
Micros play(const Game& g, bool frames, std::int64_t* rises, Micros* end) {
    GameClock clock(control("40/5400+30:1800+30"), control("40/5400+30:1800+30"));
    clock.start(0);
    Micros t = 0;
    std::int64_t frame = 0;
    auto frameTime = [](std::int64_t k) { return k * kS / 60; };
    for (std::size_t i = 0; i < g.think.size(); ++i) {
        const int side = static_cast<int>(i % 2) + 1;
        const Micros pressAt = t + g.think[i];
        if (frames) {
            Micros last = -1;
            while (frameTime(frame + 1) < pressAt) {
                const Micros now = frameTime(++frame);
                clock.observe(now);
                const tw::timing::SideView v = clock.view(side, now);
                if (last >= 0 && v.main + v.delay > last) ++*rises;
                last = v.main + v.delay;
            }
        }
        if (!clock.press(side, pressAt)) return -1;
        t = pressAt;
        if (g.pauseAfter[i] > 0) {
            clock.pause(t + 1);
            t += g.pauseAfter[i];
            if (frames) {
                while (frameTime(frame + 1) < t) clock.observe(frameTime(++frame));
            }
            clock.resume(t);
            t -= 1;  // the 1 µs run before the pause is part of the next move's time
        }
    }
    *end = t;
    return std::llabs(clock.view(1, t).main - g.expected[0]) + std::llabs(clock.view(2, t).main - g.expected[1]);
}

void BM_DriftOverAGame(benchmark::State& state) {
    const bool frames = state.range(0) != 0;
    const Game g = makeGame();
    Micros drift = 0, end = 0;
    std::int64_t rises = 0;
    for (auto _ : state) {
        rises = 0;
        drift = play(g, frames, &rises, &end);
        benchmark::DoNotOptimize(drift);
    }
    state.counters["drift_us"] = static_cast<double>(drift);
    Micros thinking = 0;
    for (Micros t : g.think) thinking += t;
    state.counters["game_hours"] = static_cast<double>(end) / (3600.0 * kS);
    state.counters["running_hours"] = static_cast<double>(thinking) / (3600.0 * kS);
    state.counters["presses"] = static_cast<double>(g.think.size());
    if (frames) state.counters["frames_clock_rose"] = static_cast<double>(rises);
    if (drift < 0) state.SkipWithError("a press was refused: the game flagged");
    else if (drift != 0) state.SkipWithError("the clocks drifted from plain arithmetic");
    else if (rises != 0) state.SkipWithError("a running clock read more than a frame before");
}
BENCHMARK(BM_DriftOverAGame)->ArgName("frames_60hz")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
