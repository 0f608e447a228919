// The monkey's readings of shown figures and stored texts: a check that
// accepts a malformed figure hides the fault it is there to find.
#include <gtest/gtest.h>

#include <string>

#include "driver/monkey_checker.h"

namespace tw {
namespace {

struct Case {
    std::string text;
    bool ok;
};

TEST(MonkeyChecks, Utf8) {
    const Case cases[] = {
        {"", true},
        {"Anna", true},
        {"\u05e9\u05dc\u05d5\u05dd", true},
        {"e\u0301", true},
        {"\U0001F44D", true},
        {std::string("a\0b", 3), true},
        {"\xff", false},
        {"\xc3", false},            // truncated
        {"\xc0\xaf", false},        // overlong '/'
        {"\xe0\x80\xaf", false},    // overlong, three bytes
        {"\xed\xa0\x80", false},    // a surrogate
        {"\xf4\x90\x80\x80", false},  // past U+10FFFF
        {"\x80", false},            // a lone continuation byte
        {"ab\xe2\x82", false},
    };
    for (const Case& c : cases) EXPECT_EQ(monkeyValidUtf8(c.text), c.ok) << '"' << c.text << '"';
}

TEST(MonkeyChecks, PlainFigure) {
    const Case cases[] = {{"0", true}, {"07", true}, {"-1", true}, {"123", true}, {"", false}, {"-", false},
                          {"1.5", false}, {" 1", false}, {"1-", false}, {"nan", false}, {"--1", false}};
    for (const Case& c : cases) EXPECT_EQ(monkeyPlainFigure(c.text), c.ok) << '"' << c.text << '"';
}

TEST(MonkeyChecks, ClockFigure) {
    const Case cases[] = {
        {"0.0", true},     {"9.9", true},     {"0:10", true},    {"59:59", true},  {"1:00:00", true},
        {"25:59:59", true}, {"10.0", false},  {"0.", false},     {".5", false},    {"1:5", false},
        {"1:60", false},   {"60:00", false},  {"1:00:60", false}, {"1:60:00", false}, {"", false},
        {"-0:01", false},  {"1:00:0", false}, {"a:bc", false},   {"0.05", false},
    };
    for (const Case& c : cases) EXPECT_EQ(monkeyClockFigure(c.text), c.ok) << '"' << c.text << '"';
}

}  // namespace
}  // namespace tw
