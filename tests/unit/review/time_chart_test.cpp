#include "review/time_chart.h"

#include <gtest/gtest.h>

#include "review/review_text.h"

namespace tw::review {
namespace {

constexpr TimeChartColors kColors{{1, 1, 1, 255}, {2, 2, 2, 255}, {3, 3, 3, 255}, {4, 4, 4, 255},
                                  {5, 5, 5, 255}, {6, 6, 6, 255}, {7, 7, 7, 255}};

record::Game gameOf(std::vector<record::Press> presses) {
    record::Game g;
    g.presses = std::move(presses);
    return g;
}

TEST(TimeChart, BarsSideBySideScaledToTheLongestThink) {
    // Two moves; Black's second move never came. Longest think 4 s, largest clock 60 s.
    const record::Game g = gameOf({{1, 1, 2000, 60000, 0}, {2, 2, 4000, 56000, 0}, {1, 3, 1000, 30000, 0}});
    const Chart c = buildTimeChart(record::computeFigures(g), {2}, kColors);
    ASSERT_EQ(c.bars.size(), 3u);
    // Bars in the order White's moves, then Black's; each in its half of the move's slot.
    const Chart::Bar& w1 = c.bars[0];
    const Chart::Bar& w2 = c.bars[1];
    const Chart::Bar& b1 = c.bars[2];
    EXPECT_EQ(w1.color, kColors.whiteBar);
    EXPECT_EQ(b1.color, kColors.blackBar);
    EXPECT_LT(w1.x + w1.w, 0.25f + 1e-6f);  // White left of the slot's middle
    EXPECT_GE(b1.x, 0.25f - 1e-6f);
    EXPECT_LE(b1.x + b1.w, 0.5f + 1e-6f);  // and within move 1's half of the chart
    EXPECT_GE(w2.x, 0.5f);
    // Heights: the longest think reaches the top margin, half of it half as high.
    for (const Chart::Bar& b : c.bars) EXPECT_FLOAT_EQ(b.y1, 1);
    EXPECT_NEAR(1 - b1.y0, 0.94f, 1e-5f);
    EXPECT_NEAR(1 - w1.y0, 0.47f, 1e-5f);
    EXPECT_NEAR(1 - w2.y0, 0.235f, 1e-5f);
    // A clock line per side, a point per press, at its bar's centre.
    ASSERT_EQ(c.lines.size(), 2u);
    EXPECT_EQ(c.lines[0].color, kColors.whiteClock);
    ASSERT_EQ(c.lines[0].points.size(), 4u);
    EXPECT_FLOAT_EQ(c.lines[0].points[0], w1.x + w1.w / 2);
    EXPECT_NEAR(c.lines[0].points[1], 1 - 0.94f, 1e-5f);
    EXPECT_NEAR(c.lines[0].points[3], 1 - 0.47f, 1e-5f);
    EXPECT_EQ(c.lines[1].points.size(), 2u);
    // Move 2 opens a stage: its slot's left edge.
    ASSERT_EQ(c.marks.size(), 1u);
    EXPECT_FLOAT_EQ(c.marks[0], 0.5f);
}

TEST(TimeChart, EdgeCases) {
    struct Row {
        const char* name;
        std::vector<record::Press> presses;
        std::vector<int> stages;
        std::size_t bars, marks;
    };
    const Row rows[] = {
        {"no presses: no bars, no lines' points", {}, {3}, 0, 0},
        {"stage starts outside the game are left out", {{1, 1, 5, 5, 0}, {2, 2, 5, 5, 0}}, {1, 2, 9}, 2, 0},
        {"all thinks zero: bars flat on the axis", {{1, 1, 0, 0, 0}, {2, 2, 0, 0, 0}}, {}, 2, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const Chart c = buildTimeChart(record::computeFigures(gameOf(row.presses)), row.stages, kColors);
        EXPECT_EQ(c.bars.size(), row.bars);
        EXPECT_EQ(c.marks.size(), row.marks);
        for (const Chart::Bar& b : c.bars) {
            EXPECT_GE(b.y0, 0.0f);
            EXPECT_LE(b.y0, 1.0f);
        }
        for (const Chart::Line& l : c.lines)
            for (float v : l.points) EXPECT_TRUE(v >= 0 && v <= 1) << v;
    }
}

TEST(ReviewText, ThinksAreCutToTenths) {
    struct Row {
        std::int64_t ms;
        const char* text;
    };
    const Row rows[] = {{0, "0:00.0"},          {99, "0:00.0"},           {100, "0:00.1"},
                        {59999, "0:59.9"},      {60000, "1:00.0"},        {3599999, "59:59.9"},
                        {3600000, "1:00:00.0"}, {36061234, "10:01:01.2"}, {-5, "0:00.0"}};
    for (const Row& row : rows) EXPECT_EQ(formatThink(row.ms), row.text) << row.ms;
}

TEST(ReviewText, DetailSaysTypeControlResultDateAndMoves) {
    record::Game g;
    g.type = "each";
    g.control = "0d30";
    g.result = "0-1";
    g.reason = "timeup";
    g.startedUnixMs = 1767225600000 + 61'000;  // 2026-01-01 00:01:01 UTC
    g.pressCount = 3;
    EXPECT_EQ(gameDetail(g), "Each move 30 s \u00b7 0-1 time up \u00b7 2026-01-01 00:01 \u00b7 2 moves");
    g.pressCount = 1;
    g.type = "odd";
    g.reason = "flag";
    EXPECT_EQ(gameDetail(g), "odd 30 s a move \u00b7 0-1 on time \u00b7 2026-01-01 00:01 \u00b7 1 move");
}

}  // namespace
}  // namespace tw::review
