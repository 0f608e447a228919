// Controls as players write them: the minutes reading offered for an entry
// that reads as seconds.
#include <gtest/gtest.h>

#include "game/control_description.h"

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

}  // namespace
}  // namespace tw
