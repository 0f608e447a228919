// The text form: canonical round trips (with and without units), refusals with their positions, the
// stage a move falls in, and format -> parse on random controls.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "timing/time_control.h"

namespace tw::timing {
namespace {

// Turns both outcomes into text, so one table can hold accepted controls and refusals. The "error:
// " prefix keeps a refusal from passing for a control.
std::string canonical(std::string_view text) {
    const ParseResult r = parseTimeControl(text);
    if (const auto* e = std::get_if<ParseError>(&r)) return "error: " + e->message();
    return formatTimeControl(std::get<TimeControl>(r));
}

TEST(TimeControlText, ParsesToCanonicalText) {
    struct Row {
        const char* text;
        const char* canonical;
    };
    // Leading zeros go, and an addition of 0 goes with its sign, so 300d0 and 300 are the same
    // control. 356340j2x30 stands exactly on the limit: 356340 + 2 * 30 = 356400.
    const Row rows[] = {
        {"300", "300"},
        {"0300", "300"},
        {"180+0", "180"},
        {"300d0", "300"},
        {"180+2", "180+2"},
        {"40/5400+30:1800+30", "40/5400+30:1800+30"},
        {"00040/05400+030:01800", "40/5400+30:1800"},
        {"40/7200:20/3600", "40/7200:20/3600"},
        {"5400d5", "5400d5"},
        {"5400b5", "5400b5"},
        {"*60", "*60"},
        {"*060", "*60"},
        {"3600j5x30", "3600j5x30"},
        {"3600c25x600", "3600c25x600"},
        {"40/5400d10:1800j3x60", "40/5400d10:1800j3x60"},
        {"0d5", "0d5"},
        {"0j3x30", "0j3x30"},
        {"0c5x60", "0c5x60"},
        {"356400", "356400"},            // 99 h exactly
        {"356340j2x30", "356340j2x30"},  // 99 h with the overtime
        {"40/0d5:300", "40/0d5:300"},
    };
    for (const Row& row : rows) EXPECT_EQ(canonical(row.text), row.canonical) << row.text;
}

TEST(TimeControlText, RefusesWithPositionAndWhatWasExpected) {
    struct Row {
        const char* text;
        std::size_t position;
        const char* expected;
    };
    const char* kFlagsAtOnce = "time, a delay or overtime (the clock would flag at once)";
    // Positions count from 0. A bad value is marked at the start of its number, like the 0 at 7 in
    // 40/300:0/60; a missing part is marked where it should stand, which may be one past the end,
    // like 5 in 300j5. The side's limit is charged to the number that passes it: in 356340j3x30
    // the periods add 90 s, so position 9, the start of 30, is named.
    const Row rows[] = {
        {"", 0, "a number or '*'"},
        {"abc", 0, "a number or '*'"},
        {"-5", 0, "a number or '*'"},
        {" 300", 0, "a number or '*'"},
        {"300 ", 3, "':', an addition, overtime or end of text"},
        {"300x", 3, "':', an addition, overtime or end of text"},
        {"300+5x", 5, "':', overtime or end of text"},
        {"300+", 4, "a number"},
        {"40/", 3, "a number"},
        {"40/300:", 7, "a number"},
        {"300:600", 3, "end of text or overtime (only the last stage may leave out its moves)"},
        {"0/300", 0, "a number of moves above 0"},
        {"40/300:0/60", 7, "a number of moves above 0"},
        {"100000/300", 0, "at most 99999 moves"},
        {"300j0x30", 4, "a number of periods above 0"},
        {"300j5x0", 6, "a period above 0 seconds"},
        {"300c0x60", 4, "a number of moves above 0"},
        {"300c5x0", 6, "a block above 0 seconds"},
        {"300j5", 5, "'x'"},
        {"300j5x30:60", 8, "end of text"},
        {"300j5x30+2", 8, "end of text"},
        {"0", 0, kFlagsAtOnce},
        {"0+5", 0, kFlagsAtOnce},
        {"0b5", 0, kFlagsAtOnce},
        {"0d0", 0, kFlagsAtOnce},
        {"40/0+5:300", 3, kFlagsAtOnce},
        {"*0", 1, "time above 0 (the clock would flag at once)"},
        {"*60+5", 3, "end of text"},
        {"*", 1, "a number"},
        {"356401", 0, "at most 99 hours a side"},
        {"40/356400:1", 10, "at most 99 hours a side"},
        {"356400j1x1", 9, "at most 99 hours a side"},
        {"356340j3x30", 9, "at most 99 hours a side"},  // all the periods count
        {"356400c1x1", 9, "at most 99 hours a side"},
        {"*356401", 1, "at most 99 hours a side"},
        {"300+356401", 4, "at most 356400 seconds"},
        {"9999999999", 0, "a number below 1000000000"},
    };
    for (const Row& row : rows) {
        const ParseResult r = parseTimeControl(row.text);
        const auto* e = std::get_if<ParseError>(&r);
        // Has to be fatal, as the next lines read through `e`. The message parses the text again
        // to show what it was taken for.
        ASSERT_NE(e, nullptr) << row.text << " was accepted as " << canonical(row.text);
        EXPECT_EQ(e->position, row.position) << row.text;
        EXPECT_EQ(e->expected, row.expected) << row.text;
    }
}

// Players write units; each reads as the seconds PGN would hold.
TEST(TimeControlText, UnitsReadAsSeconds) {
    struct Row {
        const char* text;
        const char* canonical;
    };
    // Units go from large to small, and a number that follows one in the same time needs its own
    // unit. 1h30m15s is 3600 + 1800 + 15 = 5415. Positions come from the message here and count
    // from 1, so 1h30 fails at 5, just past its four characters.
    const Row rows[] = {
        {"5m+3s", "300+3"},
        {"90m+30s", "5400+30"},
        {"1h30m", "5400"},
        {"1h30m15s", "5415"},
        {"1h5s", "3605"},
        {"3m+2", "180+2"},
        {"180+2s", "180+2"},
        {"40/90m+30s:30m+30s", "40/5400+30:1800+30"},
        {"90md5s", "5400d5"},
        {"*1m", "*60"},
        {"1hj5x30s", "3600j5x30"},
        {"10mc25x10m", "600c25x600"},
        {"99h", "356400"},
        {"0m", "error: at position 1: expected time, a delay or overtime (the clock would flag at once)"},
        {"1h30", "error: at position 5: expected 'm' or 's'"},
        {"1m30", "error: at position 5: expected 's'"},
        {"30s5", "error: at position 4: expected no more after the seconds"},
        {"5s3m", "error: at position 3: expected no more after the seconds"},
        {"1m1h", "error: at position 4: expected 's'"},
        {"100h", "error: at position 1: expected at most 99 hours a side"},
        {"5m+100h", "error: at position 4: expected at most 356400 seconds"},
    };
    for (const Row& row : rows) EXPECT_EQ(canonical(row.text), row.canonical) << row.text;
}

TEST(TimeControlText, MessageCountsPositionsFromOne) {
    // The stored position counts from 0; the message adds 1.
    EXPECT_EQ((ParseError{4, "a number"}.message()), "at position 5: expected a number");
}

// PGN's own TimeControl values that no clock can play are named as such.
TEST(TimeControlText, PgnUnknownAndUntimedAreNamed) {
    for (auto [text, says] : {std::pair{"?", "PGN's unknown time control"}, std::pair{"-", "PGN's untimed game"}}) {
        const ParseResult r = parseTimeControl(text);
        const auto* e = std::get_if<ParseError>(&r);
        ASSERT_NE(e, nullptr) << text;
        EXPECT_NE(e->message().find(says), std::string::npos) << e->message();
        // Rules out the general refusal that a text such as "abc" gets at the same place.
        EXPECT_EQ(e->message().find("expected a number"), std::string::npos) << e->message();
    }
}

TEST(TimeControlText, ParsedValues) {
    // `std::get` throws if the text was refused, which fails the test.
    const auto c = std::get<TimeControl>(parseTimeControl("40/5400+30:1800b5c10x300"));
    ASSERT_EQ(c.stages.size(), 2u);
    // The fields are moves, time, addition and addition time. The 0 moves of the second stage mean
    // that it has no move count.
    EXPECT_EQ(c.stages[0], (Stage{40, 5400 * kMicrosPerSecond, Addition::Fischer, 30 * kMicrosPerSecond}));
    EXPECT_EQ(c.stages[1], (Stage{0, 1800 * kMicrosPerSecond, Addition::Bronstein, 5 * kMicrosPerSecond}));
    EXPECT_EQ(c.overtime, (Overtime{OvertimeKind::Canadian, 10, 300 * kMicrosPerSecond}));
    EXPECT_FALSE(c.hourglass);
    const auto h = std::get<TimeControl>(parseTimeControl("*90"));
    EXPECT_TRUE(h.hourglass);
    ASSERT_EQ(h.stages.size(), 1u);
    EXPECT_EQ(h.stages[0], (Stage{0, 90 * kMicrosPerSecond, Addition::None, 0}));
}

TEST(TimeControlStages, StageForMoveCountsRepeats) {
    struct Row {
        const char* control;
        int move;
        std::size_t index;
        int stageMoves;
    };
    // `index` counts from 0 and goes on through repeats, so it can pass the number of stages
    // written: in 40/7200:20/3600 moves 41 to 60 have index 1, move 61 starts index 2 and move 81
    // index 3. A last stage without moves keeps one index for the rest of the game.
    const Row rows[] = {
        {"300", 1, 0, 0},
        {"300", 500, 0, 0},
        {"40/5400:1800", 1, 0, 40},
        {"40/5400:1800", 40, 0, 40},
        {"40/5400:1800", 41, 1, 0},
        {"40/5400:1800", 1000, 1, 0},
        {"40/7200:20/3600", 40, 0, 40},
        {"40/7200:20/3600", 41, 1, 20},
        {"40/7200:20/3600", 60, 1, 20},
        {"40/7200:20/3600", 61, 2, 20},
        {"40/7200:20/3600", 81, 3, 20},
        {"40/7200:20/3600", 0, 0, 40},  // before the first move: the first stage
        {"1/60", 7, 6, 1},
    };
    for (const Row& row : rows) {
        const auto c = std::get<TimeControl>(parseTimeControl(row.control));
        const StageAt at = stageForMove(c, row.move);
        // Fatal, because the check of `stageMoves` reads through this pointer.
        ASSERT_NE(at.stage, nullptr) << row.control << " move " << row.move;
        EXPECT_EQ(at.index, row.index) << row.control << " move " << row.move;
        EXPECT_EQ(at.stage->moves, row.stageMoves) << row.control << " move " << row.move;
    }
}

// A random control that parse accepts, built as a value.
TimeControl randomControl(std::mt19937& rng) {
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    auto seconds = [&](int hi) {
        // Mostly small numbers, sometimes large ones near the limits.
        return static_cast<Micros>(pick(0, 3) == 0 ? pick(0, hi) : pick(0, 600)) * kMicrosPerSecond;
    };
    // Draws again until the limits that span several fields hold; limits on a single field are
    // kept by the ranges of the draws.
    for (;;) {
        TimeControl c;
        if (pick(0, 9) == 0) {
            c.hourglass = true;
            // An hourglass takes no addition or overtime, and its time must be above 0, so the
            // draw is shifted to 1 to 356400 s.
            c.stages.push_back(Stage{0, (1 + pick(0, 356399)) * kMicrosPerSecond, Addition::None, 0});
            return c;
        }
        const int stages = pick(1, 4);
        Micros perSide = 0;
        for (int i = 0; i < stages; ++i) {
            Stage s;
            const bool last = i + 1 == stages;
            // Just the last stage may leave out its moves. It does so about half the time;
            // otherwise it is one that repeats.
            s.moves = last && pick(0, 1) == 0 ? 0 : pick(1, 99999);
            s.time = seconds(356400);
            const int kind = pick(0, 3);
            if (kind > 0) {
                // The cast relies on the values 1 to 3 being the three additions; a draw of 0
                // leaves the stage without one.
                s.addition = static_cast<Addition>(kind);
                // Kept above 0: the text drops an addition of 0, so the control parsed back would
                // differ from this one.
                s.additionTime = (1 + pick(0, 99)) * kMicrosPerSecond;
            }
            perSide += s.time;
            c.stages.push_back(s);
        }
        const int ot = pick(0, 2);
        if (ot > 0) {
            c.overtime.kind = static_cast<OvertimeKind>(ot);
            c.overtime.count = pick(1, 50);
            c.overtime.period = (1 + pick(0, 900)) * kMicrosPerSecond;
            // For kind 1 all the periods count toward the limit, so 3 of 30 s weigh 90 s. The
            // other kind weighs one block, whatever its move count.
            perSide += ot == 1 ? c.overtime.count * c.overtime.period : c.overtime.period;
        }
        const Stage& first = c.stages.front();
        // Fischer and Bronstein additions come after the move, so they do not help a side that
        // starts with 0 s, while a simple delay or overtime gives it time to play in. Later stages
        // may have 0 s.
        const bool flagsAtOnce = first.time == 0 && first.addition != Addition::SimpleDelay &&
                                 c.overtime.kind == OvertimeKind::None;
        if (perSide <= kMaxPerSide && !flagsAtOnce) return c;
    }
}

TEST(TimeControlText, RandomControlsRoundTrip) {
    std::mt19937 rng(20261223);
    for (int i = 0; i < 5000; ++i) {
        const TimeControl c = randomControl(rng);
        const std::string text = formatTimeControl(c);
        const ParseResult r = parseTimeControl(text);
        const auto* parsed = std::get_if<TimeControl>(&r);
        ASSERT_NE(parsed, nullptr) << text << ": " << std::get<ParseError>(r).message();
        // Compares values and not texts, so a field that formatting leaves out cannot go
        // unnoticed.
        ASSERT_EQ(*parsed, c) << text;
        // The form with units is a second spelling of the same control and has to parse back to
        // the same value.
        const std::string withUnits = formatTimeControl(c, TimeUnits::Suffixed);
        const ParseResult u = parseTimeControl(withUnits);
        ASSERT_TRUE(std::holds_alternative<TimeControl>(u)) << withUnits << ": " << std::get<ParseError>(u).message();
        ASSERT_EQ(std::get<TimeControl>(u), c) << withUnits;
    }
}

}  // namespace
}  // namespace tw::timing
