#include <gtest/gtest.h>

#include "engine/text.h"

namespace tw {
namespace {

TEST(ToUpper, MapsEachCodePoint) {
    struct Case {
        const char* in;
        const char* out;
    };
    const Case cases[] = {
        {"", ""},
        {"magnus carlsen 1990!", "MAGNUS CARLSEN 1990!"},
        {"stra\xC3\x9F"
         "e",
         "STRA\xE1\xBA\x9E"
         "E"},                                                     // ß -> ẞ, one code point
        {"\xC3\xA9lodie \xC3\xB8ye", "\xC3\x89LODIE \xC3\x98YE"},  // é -> É, ø -> Ø
        {"\xD0\xB6\xD1\x83\xD0\xBA", "\xD0\x96\xD0\xA3\xD0\x9A"},  // жук -> ЖУК
        {"\xE2\x99\x9E knight", "\xE2\x99\x9E KNIGHT"},            // a symbol stays
    };
    for (const Case& c : cases) EXPECT_EQ(toUpper(c.in), c.out) << c.in;
}

TEST(ToUpper, KeepsInvalidBytesAndGoesOn) {
    EXPECT_EQ(toUpper("a\xFF"
                      "b"),
              "A\xFF"
              "B");
    EXPECT_EQ(toUpper("x\xC3"), "X\xC3");                  // truncated sequence at the end
    EXPECT_EQ(toUpper("\xC3(z"), "\xC3(Z");                // bad continuation byte
    EXPECT_EQ(toUpper("\xED\xA0\x80q"), "\xED\xA0\x80Q");  // a UTF-16 surrogate
    EXPECT_EQ(codePointCount("a\xFF\xC3\xA9"), 3u);
}

}  // namespace
}  // namespace tw
