#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "backends/render/bidi_runs.h"

namespace tw {
namespace {

// Hebrew and Arabic words, in logical (typed) order.
#define SHALOM "\u05E9\u05DC\u05D5\u05DD"
#define OLAM "\u05E2\u05D5\u05DC\u05DD"
#define MARHABA "\u0645\u0631\u062D\u0628\u0627"
#define ALI_AR "\u0639\u0644\u064A"
#define YA "\u064A\u0627"
#define SALAM "\u0633\u0644\u0627\u0645"

struct ShownRun {
    std::string text;
    bool rtl;
    std::string script;
    bool operator==(const ShownRun&) const = default;
};

std::ostream& operator<<(std::ostream& os, const ShownRun& r) {
    return os << "{" << r.text << (r.rtl ? ", rtl, " : ", ltr, ") << r.script << "}";
}

// The runs as texts, read through a buffer exactly as long as the input, so
// that a read past its end shows under ASan.
std::vector<ShownRun> runsOf(const std::string& s, bool& rtl, LineDirection direction = LineDirection::FromText) {
    std::unique_ptr<char[]> exact(new char[s.size() + 1]);
    std::copy(s.begin(), s.end(), exact.get());
    std::string_view view(exact.get(), s.size());
    VisualLine line = visualRuns(view, direction);
    rtl = line.rtl;
    std::vector<ShownRun> runs;
    std::vector<bool> covered(s.size(), false);
    for (const TextRun& r : line.runs) {
        EXPECT_LT(r.begin, r.end) << "an empty run in " << s;
        EXPECT_LE(r.end, s.size());
        for (std::size_t i = r.begin; i < r.end && i < s.size(); ++i) {
            EXPECT_FALSE(covered[i]) << "byte " << i << " in two runs of " << s;
            covered[i] = true;
        }
        runs.push_back({s.substr(r.begin, r.end - r.begin), r.rtl, r.script});
    }
    for (std::size_t i = 0; i < s.size(); ++i) EXPECT_TRUE(covered[i]) << "byte " << i << " in no run of " << s;
    return runs;
}

TEST(BidiRuns, PlacesRunsLeftToRightAsRead) {
    struct Case {
        const char* name;
        std::string in;
        bool rtl;
        std::vector<ShownRun> runs;  // left to right
        LineDirection direction = LineDirection::FromText;
    };
    const Case cases[] = {
        {"empty", "", false, {}},
        {"latin", "Magnus Carlsen", false, {{"Magnus Carlsen", false, "Zzzz"}}},
        {"hebrew", SHALOM, true, {{SHALOM, true, "Hebr"}}},
        {"arabic", MARHABA, true, {{MARHABA, true, "Arab"}}},
        // A left-to-right name: the number after the Arabic word reads with it, to its left.
        {"latin arabic digits",
         "Ali " ALI_AR " 2024",
         false,
         {{"Ali ", false, "Zzzz"}, {"2024", false, "Zzzz"}, {ALI_AR " ", true, "Arab"}}},
        {"latin word in arabic",
         MARHABA " Bob " YA,
         true,
         {{" " YA, true, "Arab"}, {"Bob", false, "Zzzz"}, {MARHABA " ", true, "Arab"}}},
        {"number in hebrew",
         SHALOM " 123 " OLAM,
         true,
         {{" " OLAM, true, "Hebr"}, {"123", false, "Zzzz"}, {SHALOM " ", true, "Hebr"}}},
        // One direction, two scripts: shaped apart, the first read at the right.
        {"hebrew then arabic", SHALOM " " SALAM, true, {{SALAM, true, "Arab"}, {SHALOM " ", true, "Hebr"}}},
        // The bracket closing a Latin aside reads right to left, at the far left (the shaper mirrors it).
        {"brackets in hebrew",
         SHALOM " (abc)",
         true,
         {{")", true, "Zzzz"}, {"abc", false, "Zzzz"}, {SHALOM " (", true, "Hebr"}}},
        // A right-to-left mark is a strong character: the Latin that follows reads from the right end.
        {"mark first",
         "\u200F"
         "abc",
         true,
         {{"abc", false, "Zzzz"}, {"\u200F", true, "Zzzz"}}},
        // Bytes that are no UTF-8 (a cut sequence, a stray byte) are neutral and kept in place.
        {"invalid",
         "\xD7\xFF"
         "abc"
         "\xD7\xA9"
         "\xD7",
         false,
         {{"\xD7\xFF"
           "abc",
           false, "Zzzz"},
          {"\xD7\xA9", true, "Hebr"},
          {"\xD7", false, "Zzzz"}}},
        {"cut at the end", SHALOM "\xD7", true, {{SHALOM "\xD7", true, "Hebr"}}},
        // The app's own sentence quoting a right-to-left name reads left to right.
        {"name in a sentence",
         SHALOM " are you ready ?",
         false,
         {{SHALOM, true, "Hebr"}, {" are you ready ?", false, "Zzzz"}},
         LineDirection::LeftToRight},
        {"right-to-left alone in a sentence",
         SHALOM " " OLAM,
         false,
         {{SHALOM " " OLAM, true, "Hebr"}},
         LineDirection::LeftToRight},
    };
    for (const Case& c : cases) {
        bool rtl = false;
        std::vector<ShownRun> runs = runsOf(c.in, rtl, c.direction);
        EXPECT_EQ(rtl, c.rtl) << c.name;
        EXPECT_EQ(runs, c.runs) << c.name;
    }
}

TEST(BidiRuns, FindsRightToLeftTextOnly) {
    struct Case {
        const char* in;
        bool rtl;
    };
    const Case cases[] = {
        {"", false},
        {"Zo\u00EB \u00D8rsted", false},
        {"\u0414\u043C\u0438\u0442\u0440\u0438\u0439", false},  // Cyrillic, just under the Hebrew block
        {"\u0531\u0580\u0561\u0574", false},                    // Armenian
        {"\u65E5\u672C \U0001F600", false},
        {"\uFEFF"
         "abc",
         false},                    // a byte order mark is no Arabic letter
        {"a\u200Db\u200E", false},  // joiner, left-to-right mark
        {"\xD7", false},            // a cut Hebrew letter
        {"x" SHALOM, true},
        {MARHABA, true},
        {"\uFDFA", true},  // a presentation form
        {"\uFB2A", true},
        {"\u07CA", true},  // NKo
        {"a\u200Fb", true},
        {"\u202B"
         "abc\u202C",
         true},
        {"\u202E"
         "abc",
         true},
        {"\u2067"
         "abc\u2069",
         true},
    };
    for (const Case& c : cases) EXPECT_EQ(hasRightToLeft(c.in), c.rtl) << c.in;
}

}  // namespace
}  // namespace tw
