#include <gtest/gtest.h>

#include <SDL_ttf.h>

#include <cstring>

#include "backends/render/fonts.h"

namespace tw {
namespace {

// A few open fonts a style serve every size: a font set to a new size after
// others (and after the other style) measures and draws as the face opened
// at that size does, to the pixel, its glyph cache never showing another size.
TEST(FontLibrary, AStyleSetToASizeDrawsAsTheFaceOpenedAtIt) {
    FontLibrary library;
    if (!library.ready()) GTEST_SKIP() << "no DejaVu Sans";
    struct Step {
        int px;
        bool bold;
    };
    const Step steps[] = {{40, false}, {12, false}, {40, true}, {200, false}, {9, true},  {13, false},
                          {40, false}, {14, false}, {12, false}, {9, true},   {15, true}, {16, true}, {40, true}};
    const char* text = "0:29:59 Ag \xC3\xA9";
    for (const Step& s : steps) {
        TTF_Font* shared = library.font(s.px, s.bold);
        ASSERT_NE(shared, nullptr);
        TTF_Font* fresh =
            TTF_OpenFont((library.folder() + (s.bold ? "/DejaVuSans-Bold.ttf" : "/DejaVuSans.ttf")).c_str(), s.px);
        ASSERT_NE(fresh, nullptr);
        EXPECT_EQ(TTF_FontHeight(shared), TTF_FontHeight(fresh)) << s.px;
        SDL_Surface* a = TTF_RenderUTF8_Blended(shared, text, SDL_Color{255, 255, 255, 255});
        SDL_Surface* b = TTF_RenderUTF8_Blended(fresh, text, SDL_Color{255, 255, 255, 255});
        ASSERT_TRUE(a && b);
        ASSERT_EQ(a->w, b->w) << s.px << (s.bold ? " bold" : "");
        ASSERT_EQ(a->h, b->h) << s.px;
        bool same = true;
        for (int y = 0; y < a->h && same; ++y)
            same = std::memcmp(static_cast<char*>(a->pixels) + y * a->pitch, static_cast<char*>(b->pixels) + y * b->pitch,
                               static_cast<std::size_t>(a->w) * 4) == 0;
        EXPECT_TRUE(same) << s.px << (s.bold ? " bold" : "");
        SDL_FreeSurface(a);
        SDL_FreeSurface(b);
        TTF_CloseFont(fresh);
    }
}

}  // namespace
}  // namespace tw
