// How far a 32-bit float countdown drifts from real time, fed frame times
// through the window's FrameClock and, for comparison, raw (naive). Each run
// plays a whole game of one frame pattern; the counters are the worst error
// over the game and the error at its end, in milliseconds.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>

#include "backends/desktop/frame_clock.h"

namespace {

constexpr std::int64_t kNs = 1'000'000'000;

struct Pattern {
    const char* name;
    std::int64_t (*next)(std::mt19937&, std::int64_t now);
};

// Frame lengths in ns: display rates, whole-ms timers, jitter, and a clock
// that sleeps until its shown second changes (woken a little late each time,
// with taps now and then).
const Pattern kPatterns[] = {
    {"60Hz", [](std::mt19937&, std::int64_t) -> std::int64_t { return 16'666'667; }},
    {"62.8Hz_xvfb", [](std::mt19937&, std::int64_t) -> std::int64_t { return 15'923'567; }},
    {"144Hz", [](std::mt19937&, std::int64_t) -> std::int64_t { return 6'944'444; }},
    {"whole_ms", [](std::mt19937& r, std::int64_t) -> std::int64_t { return (16 + r() % 2) * 1'000'000; }},
    {"jittered", [](std::mt19937& r, std::int64_t) -> std::int64_t { return 4'000'000 + r() % 30'000'000; }},
    {"1Hz", [](std::mt19937& r, std::int64_t) -> std::int64_t { return kNs + r() % 2'000'000; }},
    {"sleeping_clock_with_taps",
     [](std::mt19937& r, std::int64_t now) -> std::int64_t {
         if (r() % 20 == 0) return 1 + r() % (kNs - 1);  // a tap somewhere in the second
         std::int64_t toNextSecond = kNs - now % kNs;
         return toNextSecond + 50'000 + r() % 1'500'000;
     }},
};

// Args: pattern index, grid bits (0: naive float times), game length in hours.
void BM_CountdownError(benchmark::State& state) {
    const Pattern& p = kPatterns[state.range(0)];
    const int bits = static_cast<int>(state.range(1));
    const double budget = 3600.0 * static_cast<double>(state.range(2));
    double worst = 0, last = 0;
    for (auto _ : state) {
        std::mt19937 rng(42);
        tw::FrameClock clock(bits > 0 ? bits : tw::FrameClock::kDefaultGridBits);
        clock.reset(0);
        float remaining = static_cast<float>(budget);
        std::int64_t now = 0, prev = 0;
        worst = 0;
        const std::int64_t end = static_cast<std::int64_t>(budget) * kNs;
        while (now < end) {
            now = std::min(end, now + p.next(rng, now));
            float dt = bits > 0 ? clock.tick(now) : static_cast<float>(static_cast<double>(now - prev) / kNs);
            prev = now;
            remaining -= dt;
            double real = budget - static_cast<double>(now) / kNs;
            worst = std::max(worst, std::fabs(static_cast<double>(remaining) - real));
        }
        last = std::fabs(static_cast<double>(remaining));
        benchmark::DoNotOptimize(remaining);
    }
    state.SetLabel(std::string(p.name) + (bits > 0 ? " grid 2^-" + std::to_string(bits) : " naive") + " " +
                   std::to_string(state.range(2)) + "h");
    state.counters["worst_ms"] = worst * 1e3;
    state.counters["end_ms"] = last * 1e3;
}

void patterns(benchmark::internal::Benchmark* b) {
    constexpr int kCount = sizeof(kPatterns) / sizeof(kPatterns[0]);
    for (int i = 0; i < kCount; ++i)
        for (int bits : {0, 7, 8, 10}) b->Args({i, bits, 3});
    // The main menu allows budgets up to 24 h 59 min 59 s.
    for (int i : {0, 6})
        for (int bits : {7, 8, 10}) b->Args({i, bits, 25});
}

BENCHMARK(BM_CountdownError)->Apply(patterns)->Iterations(1)->Unit(benchmark::kMillisecond);

// Two clocks and 80 moves each: frames once a second while a side thinks, and
// at a tap two frames right after it (the tap's, and the next, where the turn
// passes). The grid's rounding residue crosses to the other side at every
// switch, so a side's charged time wanders by more than half a step. Counters:
// the worst error of a side's clock at the end of the game, over 20 games.
// Args: grid bits (0: the grid the clocks' size allows, as the window picks it).
void BM_TurnSwitchError(benchmark::State& state) {
    const int bits = state.range(0) > 0 ? static_cast<int>(state.range(0)) : tw::FrameClock::gridBitsFor(5400.0);
    double worst = 0;
    for (auto _ : state) {
        worst = 0;
        for (int game = 0; game < 20; ++game) {
            std::mt19937 rng(100 + game);
            tw::FrameClock clock(bits);
            clock.reset(0);
            float left[2] = {5400.0f, 5400.0f};
            double used[2] = {0, 0};
            std::int64_t now = 0;
            int side = 0;
            for (int turn = 0; turn < 160; ++turn) {
                std::int64_t tap = now + 1'000'000'000 + static_cast<std::int64_t>(rng() % 60'000'000'000ull);
                std::int64_t turnStart = now;
                while (now + kNs < tap) {  // the shown second changes
                    now += kNs + static_cast<std::int64_t>(rng() % 1'500'000);
                    left[side] -= clock.tick(now);
                }
                now = tap + 150'000;  // the tap's frame
                left[side] -= clock.tick(now);
                now += 200'000;  // the next frame: the turn passes after its update
                left[side] -= clock.tick(now);
                used[side] += static_cast<double>(now - turnStart) / kNs;
                side = 1 - side;
            }
            for (int s = 0; s < 2; ++s)
                worst = std::max(worst, std::fabs((5400.0 - used[s]) - static_cast<double>(left[s])));
        }
    }
    state.SetLabel("grid 2^-" + std::to_string(bits) + (state.range(0) > 0 ? "" : " (fitted to 1.5 h)"));
    state.counters["worst_side_ms"] = worst * 1e3;
}
BENCHMARK(BM_TurnSwitchError)->Arg(7)->Arg(8)->Arg(10)->Arg(12)->Arg(0)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
