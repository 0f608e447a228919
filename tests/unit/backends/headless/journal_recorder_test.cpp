/*
 * Runs one recorder through a whole sequence of calls and compares everything its journal then
 * holds, so a call that must write nothing is checked by its line being absent.
 */
#include "backends/headless/journal_recorder.h"

#include <gtest/gtest.h>

namespace tw {
namespace {

TEST(JournalRecorder, JournalsTheFixedLines) {
    Journal journal;
    JournalRecorder recorder(journal);
    recorder.press({1, 1, 5, 5, 0});  // outside a game: nothing
    recorder.end("1-0", "flag");
    EXPECT_FALSE(recorder.inGame());
    // The quote, backslash and newline must come out escaped, or a name could end its field early
    // or split the record over two lines.
    recorder.begin({"tournament", "40/5400:1800+30", "Ann \"Ace\"", "B\\C\nD"});
    EXPECT_TRUE(recorder.inGame());
    // The expected line stops at the fourth value; the fifth, 30000, is not written.
    recorder.press({1, 1, 4200, 5425800, 30000});
    recorder.press({2, 2, 0, 5400000, 0});
    recorder.begin({"same", "", "", ""});  // ends the open game first
    recorder.press({1, 1, 61000, -200, 0});
    recorder.end("0-1", "flag");
    EXPECT_FALSE(recorder.inGame());
    recorder.end("*", "quit");
    EXPECT_EQ(journal.lines(), (std::vector<std::string>{
                                   "record start tournament \"40/5400:1800+30\" \"Ann \\\"Ace\\\"\" \"B\\\\C\\nD\"",
                                   "record press 1 1 4200 5425800",
                                   "record press 2 2 0 5400000",
                                   "record end * closed",
                                   "record start same \"\" \"\" \"\"",
                                   "record press 1 1 61000 -200",
                                   "record end 0-1 flag",
                               }));
}

}  // namespace
}  // namespace tw
