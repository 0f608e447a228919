// The clock's display text: rounded down at every unit boundary, and the wait
// until it changes agreeing with the text itself.
#include <gtest/gtest.h>

#include <random>

#include "timing/clock_text.h"

namespace tw::timing {
namespace {

constexpr Micros kS = kMicrosPerSecond;

TEST(ClockText, FormatsRoundedDown) {
    struct Row {
        Micros remaining;
        const char* text;
    };
    const Row rows[] = {
        {-5 * kS, "0.0"},
        {0, "0.0"},
        {1, "0.0"},
        {99'999, "0.0"},
        {100'000, "0.1"},
        {9 * kS + 999'999, "9.9"},
        {10 * kS - 1, "9.9"},
        {10 * kS, "0:10"},
        {61 * kS + 999'999, "1:01"},
        {3600 * kS - 1, "59:59"},
        {3600 * kS, "1:00:00"},
        {(3600 + 61) * kS, "1:01:01"},
        {99 * 3600 * kS, "99:00:00"},
    };
    for (const Row& row : rows) EXPECT_EQ(formatClock(row.remaining), row.text) << row.remaining;
}

TEST(ClockText, UntilDisplayChange) {
    struct Row {
        Micros remaining;
        Micros until;
    };
    const Row rows[] = {
        {-1, 0},
        {0, 0},
        {1, 1},  // stays "0.0": the time left until zero
        {99'999, 99'999},
        {100'000, 1},  // "0.1" until 1 µs later
        {150'000, 50'001},
        {10 * kS - 1, 100'000},
        {10 * kS, 1},  // "0:10" -> "9.9"
        {10 * kS + 500'000, 500'001},
        {3600 * kS, 1},  // "1:00:00" -> "59:59"
    };
    for (const Row& row : rows) EXPECT_EQ(untilDisplayChange(row.remaining), row.until) << row.remaining;
}

TEST(ClockText, TextChangesExactlyWhenPredicted) {
    std::mt19937 rng(7);
    for (int i = 0; i < 20000; ++i) {
        // Spread over the three forms, with boundaries often hit exactly.
        const Micros unit = i % 3 == 0 ? 100'000 : kS;
        const Micros r = std::uniform_int_distribution<Micros>(kS, 5 * 3600 * kS)(rng) / (i % 2 ? 1 : unit) *
                             (i % 2 ? 1 : unit) +
                         (i % 5 == 0 ? 1 : 0);
        const Micros wait = untilDisplayChange(r);
        ASSERT_GT(wait, 0) << r;
        EXPECT_EQ(formatClock(r - wait + 1), formatClock(r)) << r;
        EXPECT_NE(formatClock(r - wait), formatClock(r)) << r;
    }
}

}  // namespace
}  // namespace tw::timing
