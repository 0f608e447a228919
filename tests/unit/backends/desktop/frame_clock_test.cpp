#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "backends/desktop/frame_clock.h"

namespace tw {
namespace {

constexpr std::int64_t kNs = 1'000'000'000;

// Real frame lengths in ns for a pattern, one call a frame.
struct Pattern {
    const char* name;
    std::int64_t (*next)(std::mt19937&);
};

const Pattern kPatterns[] = {
    {"60 Hz", [](std::mt19937&) -> std::int64_t { return kNs / 60; }},
    {"144 Hz", [](std::mt19937&) -> std::int64_t { return kNs / 144; }},
    {"whole ms", [](std::mt19937& rng) -> std::int64_t { return (16 + rng() % 2) * 1'000'000; }},
    {"jittered", [](std::mt19937& rng) -> std::int64_t { return 4'000'000 + rng() % 30'000'000; }},
    {"1 Hz", [](std::mt19937& rng) -> std::int64_t { return kNs + rng() % 3'000'000; }},
};

// Frames through the clock into a float countdown: the float must track real
// time to within half a grid step at every frame. A 3 h game in every pattern,
// and the first hours of the longest main-menu budget (25 h) at 60 Hz, where
// the float's own steps are coarser than 2^-8 s.
TEST(FrameClock, FloatCountdownStaysExact) {
    struct Game {
        const Pattern& pattern;
        double budget, played;
    };
    std::vector<Game> games;
    for (const Pattern& p : kPatterns) games.push_back({p, 10800, 10800});
    games.push_back({kPatterns[0], 90000, 7 * 3600});
    for (const Game& g : games) {
        std::mt19937 rng(7);
        FrameClock clock;
        const std::int64_t start = 123'456'789;
        clock.reset(start);
        float remaining = static_cast<float>(g.budget);
        std::int64_t now = start;
        double worst = 0;
        while (now - start < static_cast<std::int64_t>(g.played) * kNs) {
            now += g.pattern.next(rng);
            remaining -= clock.tick(now);
            double real = g.budget - static_cast<double>(now - start) / kNs;
            worst = std::max(worst, std::fabs(remaining - real));
        }
        EXPECT_LE(worst, clock.gridStep() / 2 + 1e-9) << g.pattern.name << ", budget " << g.budget;
        EXPECT_LE(worst, 0.004) << "the countdown stays within 4 ms";
    }
}

TEST(FrameClock, HandsOutWholeStepsAndNothingForBackwardReadings) {
    FrameClock clock(8);
    clock.reset(0);
    float a = clock.tick(kNs / 60);
    EXPECT_EQ(std::ldexp(a, 8), std::round(std::ldexp(a, 8)));
    EXPECT_EQ(clock.tick(kNs / 120), 0.0f);  // earlier than the last reading
    EXPECT_EQ(clock.tick(kNs / 60), 0.0f);
    float b = clock.tick(kNs / 60 + kNs);
    EXPECT_NEAR(a + b, 1.0 + 1.0 / 60, clock.gridStep() / 2);
}

// readingFor(s) is the first reading whose tick reaches s: one ns earlier it
// falls short, at it it does not.
TEST(FrameClock, ReadingForIsTheFirstReadingThatReachesTheWait) {
    const double waits[] = {0.3, 1.0, 0.0039, 59.97, 1.0 / 256};
    for (int bits : {8, 10}) {
        for (double wait : waits) {
            FrameClock clock(bits);
            clock.reset(5'000);
            clock.tick(5'000 + 7'654'321);
            std::int64_t at = clock.readingFor(wait);
            FrameClock early = clock;
            EXPECT_LT(early.tick(at - 1), wait) << bits << " " << wait;
            FrameClock onTime = clock;
            EXPECT_GE(onTime.tick(at), wait) << bits << " " << wait;
            EXPECT_LT(static_cast<double>(at - 5'000) / kNs - clock.elapsedAtLastTick(), wait + clock.gridStep())
                << "waits no longer than one step beyond the deadline";
        }
    }
}

}  // namespace
}  // namespace tw

namespace tw {
namespace {

// The grid follows the countdown's size: as fine as the float allows, and a
// change of grid neither loses nor invents time.
TEST(FrameClock, GridFitsTheCountdownAndChangesKeepTheResidue) {
    EXPECT_EQ(FrameClock::gridBitsFor(0), FrameClock::kDefaultGridBits);
    EXPECT_EQ(FrameClock::gridBitsFor(1800), 13);   // below 2^11 s
    EXPECT_EQ(FrameClock::gridBitsFor(2048), 12);   // 2^11 needs 12 integer bits
    EXPECT_EQ(FrameClock::gridBitsFor(90060), 7);   // the longest main-menu budget
    EXPECT_EQ(FrameClock::gridBitsFor(400000), 5);  // beyond 2^18 s the float holds 1/32 s
    EXPECT_EQ(FrameClock::gridBitsFor(3), FrameClock::kFinestGridBits);

    FrameClock clock(7);
    clock.reset(0);
    std::int64_t now = 0;
    double handed = 0;
    std::mt19937 rng(3);
    for (int i = 0; i < 20000; ++i) {
        clock.setGridBits(i % 3 == 0 ? 7 : (i % 3 == 1 ? 16 : 11));
        now += 1'000'000 + rng() % 20'000'000;
        float dt = clock.tick(now);
        ASSERT_GE(dt, 0.0f);
        EXPECT_EQ(std::ldexp(dt, clock.gridBits()), std::round(std::ldexp(dt, clock.gridBits())));
        handed += dt;
        ASSERT_NEAR(handed, static_cast<double>(now) / kNs, std::ldexp(1.0, -7))
            << "never more than half the coarsest step away from real time";
    }
}

}  // namespace
}  // namespace tw
