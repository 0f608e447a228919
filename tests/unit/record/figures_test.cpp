/*
 * Checks the figures computed from a game's presses and the moves at which a new time-control
 * stage begins. Totals, averages, longest thinks and per-move series are kept per side, with White
 * at index 0 and Black at index 1. Stage boundaries are checked from stage lists, against the
 * clocks' own stage lookup, and from control text.
 */
#include "record/figures.h"

#include <gtest/gtest.h>

namespace tw::record {
namespace {

Game gameOf(std::vector<Press> presses) {
    Game game;
    game.presses = std::move(presses);
    return game;
}

TEST(RecordFigures, TotalsAveragesAndLongestPerSide) {
    // White: 3000, 1001, 3000 (tie: the first counts); Black: 500, 2000. A stray side is left out.
    Game game = gameOf({{1, 1, 3000, 297000, 0},
                        {2, 2, 500, 299500, 0},
                        {1, 3, 1001, 296999, 2000},
                        {2, 4, 2000, 297500, 0},
                        {3, 5, 99999, 0, 0},
                        {1, 5, 3000, 293999, 0}});
    Figures f = computeFigures(game);
    EXPECT_EQ(f.sides[0].moves, 3);
    EXPECT_EQ(f.sides[0].totalMs, 7001);
    // 3000 + 1001 + 3000 = 7001, and 7001 / 3 is rounded to the nearest millisecond, not cut off.
    EXPECT_EQ(f.sides[0].averageMs, 2334);  // 2333.67 rounds up
    EXPECT_EQ(f.sides[0].longestMs, 3000);
    EXPECT_EQ(f.sides[0].longestPly, 1);
    EXPECT_EQ(f.sides[1].moves, 2);
    EXPECT_EQ(f.sides[1].totalMs, 2500);
    EXPECT_EQ(f.sides[1].averageMs, 1250);
    EXPECT_EQ(f.sides[1].longestMs, 2000);
    EXPECT_EQ(f.sides[1].longestPly, 4);

    ASSERT_EQ(f.series[0].size(), 3u);
    ASSERT_EQ(f.series[1].size(), 2u);
    EXPECT_EQ(f.series[0][1].ply, 3);
    // Moves are numbered within a side: ply 3 is White's second press, so its move is 2.
    EXPECT_EQ(f.series[0][1].move, 2);
    EXPECT_EQ(f.series[0][1].clockMs, 296999);
    EXPECT_EQ(f.series[0][1].addedMs, 2000);
    EXPECT_EQ(f.series[0][2].move, 3);
    EXPECT_EQ(f.series[1][1].ply, 4);
    EXPECT_EQ(f.series[1][1].move, 2);
}

TEST(RecordFigures, GameWithoutPressesHasZeroFigures) {
    Figures f = computeFigures(gameOf({}));
    for (const SideFigures& side : f.sides) {
        EXPECT_EQ(side.moves, 0);
        EXPECT_EQ(side.averageMs, 0);
        EXPECT_EQ(side.longestPly, 0);
    }
    // A zero-time move is still the longest think of a side that made one.
    f = computeFigures(gameOf({{2, 1, 0, 1000, 0}}));
    // A longestPly of 0 means the side made no move, so a first press of 0 ms must still be taken
    // as the longest.
    EXPECT_EQ(f.sides[1].longestPly, 1);
    EXPECT_EQ(f.sides[1].longestMs, 0);
}

// A boundary is the first move of a new stage: 40 moves in the first stage put it at move 41, and
// a game that ends on move 40 has none. A stage with 0 moves runs to the end of the game. A last
// stage with a move count repeats, so 40 moves over 100 give 41 and 81, with 121 out of reach.
TEST(RecordFigures, StageBoundaries) {
    using timing::Stage;
    constexpr timing::Micros s = timing::kMicrosPerSecond;
    struct Row {
        const char* name;
        std::vector<Stage> stages;
        int lastMove;
        std::vector<int> expected;
    };
    const std::vector<Row> rows = {
        {"single sudden death", {{0, 300 * s}}, 200, {}},
        {"two stages, game past the first", {{40, 5400 * s}, {0, 1800 * s}}, 60, {41}},
        {"two stages, game ends on move 40", {{40, 5400 * s}, {0, 1800 * s}}, 40, {}},
        {"game reaches move 41 exactly", {{40, 5400 * s}, {0, 1800 * s}}, 41, {41}},
        {"last stage with moves repeats", {{40, 5400 * s}}, 100, {41, 81}},
        {"three stages", {{40, 6000 * s}, {20, 3000 * s}, {0, 900 * s}}, 90, {41, 61}},
        {"repeating second stage", {{40, 6000 * s}, {20, 3000 * s}}, 90, {41, 61, 81}},
        {"no stages", {}, 50, {}},
    };
    for (const Row& row : rows) {
        timing::TimeControl control;
        control.stages = row.stages;
        EXPECT_EQ(stageBoundaries(control, row.lastMove), row.expected) << row.name;
        // The clocks must agree: a boundary is where the governing stage changes.
        std::vector<int> changes;
        // Starts at 2 because each move is compared with the one before. A repeat of the last
        // stage has to count as a new index, or the rows with 81 would not agree.
        for (int move = 2; move <= row.lastMove && !row.stages.empty(); ++move)
            if (timing::stageForMove(control, move).index != timing::stageForMove(control, move - 1).index)
                changes.push_back(move);
        EXPECT_EQ(changes, row.expected) << row.name << " against the time-control model";
    }
}

TEST(RecordFigures, StageBoundariesFromControlText) {
    EXPECT_EQ(stageBoundaries("40/5400:20/3000:900+30", 70), (std::vector<int>{41, 61}));
    EXPECT_EQ(stageBoundaries("180+2", 70), std::vector<int>{});
    // Text that does not parse gives no boundaries, the same answer as a control with a single
    // stage.
    EXPECT_EQ(stageBoundaries("not a control", 70), std::vector<int>{});
}

}  // namespace
}  // namespace tw::record
