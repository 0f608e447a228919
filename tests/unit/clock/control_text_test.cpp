// Controls as players write them: the minutes reading offered for an entry
// that reads as seconds, and the caption every screen shows a control by.
#include <gtest/gtest.h>

#include "game/control_description.h"
#include "timecontrols/tournament_setting.h"

namespace tw {
namespace {

TEST(MinutesReading, OfferedOnlyForBareSecondsUnderAMinute) {
    struct Row {
        const char* text;
        const char* reading;
    };  // "" for none
    const Row rows[] = {
        {"5+3", "5m+3s"},
        {"20+2", "20m+2s"},
        {"5", "5m"},
        {"59", "59m"},
        {"60", ""},
        {"40/30+30:10+30", "40/30m+30s:10m+30s"},
        {"*30", "*30m"},
        {"0d5", ""},    // no main time: a delay game
        {"30s+2", ""},  // units written: the player meant it
        {"5m+3", ""},
        {"5+", ""},  // no control
        {"40/50:30/50:50", "40/50m:30/50m:50m"},
        {"50j5x356400", ""},  // read in minutes it would be over 99 hours
    };
    for (const Row& row : rows) EXPECT_EQ(minutesReading(row.text).value_or(""), row.reading) << row.text;
}

// The presets' own captions come out of the one rule, so a control reads
// the same whether it was a preset, typed in, or comes from the history.
TEST(ControlCaption, WritesEveryControlAsThePresetsDo) {
    for (const ControlPreset& p : controlPresets()) EXPECT_EQ(controlCaption(p.control), p.caption) << p.control;
    struct Row {
        const char* text;
        const char* caption;
    };
    const Row rows[] = {
        {"1200+2", "20+2"},
        {"10", "10s+0"},  // a same-time game of 10 s
        {"90+5", "1m30s+5"},
        {"7200", "120+0"},
        {"0d30", "30 s a move"},  // each-move: a fresh 30 s each move
        {"5400b5", "G/90 b5"},
        {"2/60:30", "1/2 + 30s"},
        {"40/7200:20/3600:1800+30", "120/40 + 60/20 + 30+30s"},
        {"40/5400+30:1800", "90/40+30s + 30"},
        {"3600c25x600", "60 min + 25 moves in 10 min"},
        {"600+5j3x30", "10+5 + 3×30 s byo-yomi"},
        {"*90", "hourglass 1 min 30 s"},
        {"180+2 / 60+1", "3+2 / 1+1"},  // time odds
        {"not a control", "not a control"},
    };
    for (const Row& row : rows) EXPECT_EQ(controlCaption(row.text), row.caption) << row.text;
}

}  // namespace
}  // namespace tw
