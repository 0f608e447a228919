/*
 * Checks how scenario text becomes commands, how quoted text is escaped and unescaped, and how
 * journal patterns match lines. Parsing keeps quoted words raw; decoding their escapes is a
 * separate step. A badly quoted line still yields a command, which carries an error in place of
 * words.
 */
#include <gtest/gtest.h>

#include "backends/headless/journal_text.h"
#include "driver/scenario.h"

namespace tw {
namespace {

TEST(ParseScenario, KeepsLineNumbersPastCommentsBlanksAndCarriageReturns) {
    Scenario sc = parseScenario("# head\n\n  load MainMenu\r\n\t# indented comment\nframe 3", "f.tws");
    ASSERT_EQ(sc.commands.size(), 2u);
    EXPECT_EQ(sc.commands[0].line, 3);
    EXPECT_EQ(sc.commands[0].source, "load MainMenu");
    EXPECT_EQ(sc.commands[0].words.size(), 2u);
    EXPECT_EQ(sc.commands[1].line, 5);
    EXPECT_EQ(sc.commands[1].words[1].text, "3");
    EXPECT_EQ(sc.commands[1].file, "f.tws");
}

TEST(ParseScenario, QuotedWordsKeepTheirRawEscapes) {
    Scenario sc = parseScenario(R"(type a.b "say \"hi\"\n" "" x#2.y)", "f");
    ASSERT_EQ(sc.commands.size(), 1u);
    const auto& w = sc.commands[0].words;
    // The words are type, a.b, the quoted text, the empty quotes and x#2.y. Empty quotes still
    // make a word, and a # inside a word starts no comment.
    ASSERT_EQ(w.size(), 5u);
    EXPECT_TRUE(w[2].quoted);
    EXPECT_EQ(w[2].text, R"(say \"hi\"\n)");
    EXPECT_TRUE(w[3].quoted);
    EXPECT_EQ(w[3].text, "");
    EXPECT_FALSE(w[4].quoted);
    EXPECT_EQ(w[4].text, "x#2.y");
}

TEST(ParseScenario, BadQuotingBecomesACommandWithItsError) {
    // In turn: a quote left open, text right after a closing quote, a quote opening inside a word,
    // and a last quote that is escaped and so closes nothing.
    const char* bad[] = {R"(type a "open)", R"(type a "x"y)", R"(type a x"y")", R"(type a "ends in \)"};
    for (const char* line : bad) {
        Scenario sc = parseScenario(std::string("frame\n") + line, "f");
        ASSERT_EQ(sc.commands.size(), 2u) << line;
        EXPECT_EQ(sc.commands[1].line, 2) << line;
        EXPECT_FALSE(sc.commands[1].error.empty()) << line;
        EXPECT_TRUE(sc.commands[1].words.empty()) << line;
    }
}

TEST(ScenarioText, UnescapesAndQuotesBackTheSameWay) {
    std::string out;
    ASSERT_TRUE(unescapeText(R"(a\nb \"c\" d\\e)", out));
    EXPECT_EQ(out, "a\nb \"c\" d\\e");
    EXPECT_EQ(quoteText(out), R"("a\nb \"c\" d\\e")");
    EXPECT_FALSE(unescapeText(R"(tab\t)", out));
    EXPECT_FALSE(unescapeText(R"(star\*)", out));  // a star escape is for journal lines only
    EXPECT_FALSE(unescapeText(R"(trailing\)", out));
}

TEST(JournalPattern, StarsMatchAnyRunAndEscapedStarsThemselves) {
    struct Case {
        const char* pattern;
        const char* line;
        bool match;
    };
    // A star may match nothing, but the text around it must match exactly: "ads * 2" needs a space
    // before the 2, so "show 12" fails. For "*ab*ab" on "xabyab" the stars take x and y; a first
    // star that ran on to the last ab would leave nothing for the second.
    const Case cases[] = {
        {"sound click", "sound click", true},
        {"sound click", "sound click2", false},
        {"sound *", "sound ", true},
        {"sound *", "sound", false},
        {"*", "", true},
        {"ads * 2", "ads show 2", true},
        {"ads * 2", "ads show 12", false},
        {"ads * 2", "ads show 2 (disposed)", false},
        {"a*b*c", "abc", true},
        {"a*b*c", "acb", false},
        {"a*a", "a", false},  // one character cannot be both ends
        {"*ab*ab", "xabyab", true},
        {R"(url open a\*b)", "url open a*b", true},
        {R"(url open a\*b)", "url open axb", false},
        {R"(two\nlines*)", "two\nlines here", true},
        {R"(say \"*\")", "say \"hi\"", true},
    };
    for (const Case& c : cases) {
        JournalPattern p;
        ASSERT_TRUE(p.compile(c.pattern)) << c.pattern;
        EXPECT_EQ(p.matches(c.line), c.match) << c.pattern << " / " << c.line;
    }
    JournalPattern bad;
    // An unknown escape is refused at compile time, not taken as a plain q.
    EXPECT_FALSE(bad.compile(R"(\q)"));
}

}  // namespace
}  // namespace tw
