/*
 * Checks shaped text drawing by comparing pixels. Each reference line is spelled in the order its
 * glyphs should appear from left to right and drawn by plain SDL_ttf with a font that shaping
 * never touches, while the code under test gets the typed text and the shared font. Both surfaces
 * are turned into plain pixel arrays, so a wrong order, a wrong letter form or a changed font
 * setting shows up as a difference. Measured sizes and caret positions are checked against the
 * same untouched font.
 */
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_ttf.h>

#include <string>
#include <vector>

#include "backends/render/fonts.h"
#include "backends/render/shaped_line.h"

namespace tw {
namespace {

// Four letters of two UTF-8 bytes each, so the word is 8 bytes long; the byte offsets and view
// lengths below count on that.
#define SHALOM "\u05E9\u05DC\u05D5\u05DD"
#define SHALOM_REVERSED "\u05DD\u05D5\u05DC\u05E9"
#define SHIN "\u05E9"
// Muhammad, typed; and the four letters as drawn, left to right: final dal,
// medial meem, medial hah, initial meem.
#define MUHAMMAD "\u0645\u062D\u0645\u062F"
// These are presentation forms, code points that fix one joined shape each, so plain SDL_ttf can
// draw the joined word without shaping it.
#define MUHAMMAD_DRAWN "\uFEAA\uFEE4\uFEA4\uFEE3"

constexpr SDL_Color kInk{20, 30, 40, 255};

// The shared font the code under test sets and resets, and the same face
// opened apart, which nothing but SDL_ttf's defaults ever touches.
struct Fonts {
    // Must stay declared before the shared font, whose initializer calls it: members are
    // initialized in declaration order.
    FontLibrary library;
    TTF_Font* shared = library.font(40, false);
    TTF_Font* untouched = nullptr;
    Fonts() {
        if (shared) untouched = TTF_OpenFont((library.folder() + "/DejaVuSans.ttf").c_str(), 40);
    }
    // The destructor body runs before the members are destroyed, so this font is closed while the
    // library still exists. The shared font came from the library and is not closed here.
    ~Fonts() {
        if (untouched) TTF_CloseFont(untouched);
    }
};

struct Pixels {
    int w = 0, h = 0;
    std::vector<Uint32> argb;
    bool operator==(const Pixels&) const = default;
};

// Takes ownership of the surface and frees it. A null surface gives an empty 0 by 0 result, so two
// failed renders compare equal; a test that needs real ink has to check the width as well.
Pixels take(SDL_Surface* s) {
    Pixels p;
    if (!s) return p;
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(s);
    p.w = argb->w;
    p.h = argb->h;
    for (int y = 0; y < argb->h; ++y) {
        // The pitch is in bytes and may be larger than four times the width, so rows are copied
        // one at a time to keep padding out of the comparison.
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(argb->pixels) + y * argb->pitch);
        p.argb.insert(p.argb.end(), row, row + argb->w);
    }
    SDL_FreeSurface(argb);
    return p;
}

Pixels plain(TTF_Font* font, const char* text) { return take(TTF_RenderUTF8_Blended(font, text, kInk)); }
Pixels shaped(TTF_Font* font, std::string_view text) { return take(renderLine(font, text, kInk)); }

int plainWidth(TTF_Font* font, const char* text) {
    int w = 0, h = 0;
    TTF_SizeUTF8(font, text, &w, &h);
    return w;
}

TEST(ShapedLine, RightToLeftWordsAreShapedAndReadFromTheRight) {
    Fonts f;
    ASSERT_TRUE(f.shared && f.untouched) << "DejaVu Sans not found";
    struct Case {
        const char* name;
        const char* typed;
        const char* drawn;  // the same line, as glyphs left to right
    };
    // In the last case the digits keep their own order but move to the left of the word: typed as
    // word, space, 12, it is drawn as 12, space, reversed word.
    const Case cases[] = {
        {"hebrew", SHALOM, SHALOM_REVERSED},
        {"arabic joins", MUHAMMAD, MUHAMMAD_DRAWN},
        {"hebrew after latin", "Ali " SHALOM, "Ali " SHALOM_REVERSED},
        {"number in hebrew", SHALOM " 12", "12 " SHALOM_REVERSED},
    };
    for (const Case& c : cases) {
        Pixels line = shaped(f.shared, c.typed);
        ASSERT_GT(line.w, 0) << c.name;
        EXPECT_EQ(line, plain(f.untouched, c.drawn)) << c.name;
        // Guards against a pass without any reordering or joining: the typed order drawn plainly
        // must look different.
        EXPECT_NE(line, plain(f.untouched, c.typed)) << c.name << ": drawn as typed";
        int w = 0, h = 0;
        EXPECT_TRUE(measureLine(f.shared, c.typed, w, h));
        EXPECT_EQ(w, line.w) << c.name;
        EXPECT_EQ(h, line.h) << c.name;
    }
    // Joined, the letters take less room than standing alone.
    EXPECT_LT(plainWidth(f.untouched, MUHAMMAD_DRAWN), plainWidth(f.untouched, MUHAMMAD));
}

TEST(ShapedLine, LeftToRightTextIsSdlTtfsOwnEvenAfterRightToLeft) {
    Fonts f;
    ASSERT_TRUE(f.shared && f.untouched) << "DejaVu Sans not found";
    // Right-to-left text first: the shared font must come back to its defaults.
    shaped(f.shared, MUHAMMAD " " SHALOM);
    // Measuring right-to-left text also goes through the shared font, so it is run too before the
    // left-to-right checks. These values are overwritten in the loop.
    int w = 0, h = 0;
    measureLine(f.shared, SHALOM, w, h);
    for (const char* text : {"Magnus Carlsen", "Zo\u00EB \u00D8rsted \u2013 1. e4",
                             "\u0414\u043C\u0438\u0442\u0440\u0438\u0439", "AVA To fi"}) {
        EXPECT_EQ(shaped(f.shared, text), plain(f.untouched, text)) << text;
        EXPECT_TRUE(measureLine(f.shared, text, w, h));
        EXPECT_EQ(w, plainWidth(f.untouched, text)) << text;
    }
    // A view ends where it says, with no NUL after it.
    const std::string longer = "Magnus Carlsen";
    EXPECT_EQ(shaped(f.shared, std::string_view(longer).substr(0, 6)), plain(f.untouched, "Magnus"));
    const std::string hebrewLonger = SHALOM " Magnus";
    // Eight bytes are exactly the four Hebrew letters; reading on would add the space and the
    // Latin name.
    EXPECT_EQ(shaped(f.shared, std::string_view(hebrewLonger).substr(0, 8)), plain(f.untouched, SHALOM_REVERSED));
}

TEST(ShapedLine, NothingToDrawAndNoFontFailLikeSdlTtf) {
    Fonts f;
    ASSERT_TRUE(f.shared) << "DejaVu Sans not found";
    // Starting at 1 means that a width of 0 below must have been written by the call.
    int w = 1, h = 1;
    EXPECT_FALSE(measureLine(nullptr, SHALOM, w, h));
    EXPECT_EQ(renderLine(nullptr, SHALOM, kInk), nullptr);
    // The empty string and two strings made only of invisible direction marks: measuring succeeds
    // with width 0, but there is no surface to return.
    for (const char* text : {"", "\u200F", "\u202B\u202C"}) {
        EXPECT_TRUE(measureLine(f.shared, text, w, h)) << text;
        EXPECT_EQ(w, 0) << text;
        EXPECT_EQ(renderLine(f.shared, text, kInk), nullptr) << text;
    }
    // Invalid bytes among right-to-left letters are drawn, not tripped over.
    Pixels broken = shaped(f.shared, SHALOM "\xFF\xD7");
    // 0xFF is never valid in UTF-8 and 0xD7 is a lead byte with nothing after it. The greater
    // width shows that something is drawn for them.
    EXPECT_GT(broken.w, shaped(f.shared, SHALOM).w);
}

TEST(ShapedLine, CaretStandsAtTheTrailingEdgeOfTheCharacterBefore) {
    Fonts f;
    ASSERT_TRUE(f.shared && f.untouched) << "DejaVu Sans not found";
    const int shalom = plainWidth(f.untouched, SHALOM);
    const int shin = plainWidth(f.untouched, SHIN);
    const int aliSpace = plainWidth(f.untouched, "Ali ");
    const std::string mixed = "Ali " SHALOM;
    struct Case {
        const char* name;
        std::string text;
        std::size_t offset;
        int x;
    };
    // Offsets are bytes and x is in pixels from the left of the line. After the first Hebrew
    // letter the offset is 2; that letter fills the rightmost part of the word, so its trailing
    // edge is its left one, at shalom - shin. At offset 0 the caret waits at the right edge, and
    // an offset past the end counts as the end.
    const Case cases[] = {
        {"latin end", "Ali", 3, plainWidth(f.untouched, "Ali")},
        {"latin start", "Ali", 0, 0},
        {"hebrew start", SHALOM, 0, shalom},
        {"hebrew end", SHALOM, sizeof(SHALOM) - 1, 0},
        {"after the first hebrew letter", SHALOM, 2, shalom - shin},
        {"mixed, end of the latin", mixed, 4, aliSpace},
        {"mixed, after the first hebrew letter", mixed, 6, aliSpace + shalom - shin},
        {"mixed, end", mixed, mixed.size(), aliSpace},
        {"past the end", SHALOM, 99, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(caretX(f.shared, c.text, c.offset), c.x) << c.name;
}

}  // namespace
}  // namespace tw
