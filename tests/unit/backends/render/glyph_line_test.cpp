/*
 * Checks that a line of clock figures put together glyph by glyph cannot be told from the line
 * SDL_ttf renders whole. The first test fixes which texts qualify. The second lays glyphs out and
 * blends them itself, then compares with SDL_ttf pixel by pixel. The third goes through the engine
 * and the scene renderer, drawing a text once as figures and once with an invisible character that
 * makes it take the ordinary route. All comparisons are exact, with no tolerance.
 */
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_ttf.h>

#include <random>
#include <string>
#include <vector>

#include "backends/render/fonts.h"
#include "backends/render/glyph_line.h"
#include "backends/render/scene_renderer.h"
#include "engine/engine.h"

namespace tw {
namespace {

// No channel is 0 or 255, so ink blended too strongly or too weakly shows in the result instead of
// being lost at either limit.
constexpr std::uint32_t kBackground = 0x203040;

// Owns a 32-bit surface filled with the background, so two ways of drawing a line start from
// identical pixels.
struct Target {
    SDL_Surface* s;
    Target(int w, int h) : s(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGB888)) {
        SDL_FillRect(s, nullptr, kBackground);
    }
    ~Target() { SDL_FreeSurface(s); }
    // Takes over src and frees it, so callers pass a freshly rendered surface and must not use it
    // afterwards. The blit reads only the position of the rectangle; the size comes from src.
    void blend(SDL_Surface* src, int x, int y) {
        SDL_SetSurfaceBlendMode(src, SDL_BLENDMODE_BLEND);
        SDL_Rect at{x, y, 0, 0};
        SDL_BlitSurface(src, nullptr, s, &at);
        SDL_FreeSurface(src);
    }
    // The pitch is in bytes, so height times pitch over 4 counts the 32-bit pixels of all rows.
    std::vector<std::uint32_t> pixels() const {
        const auto* p = static_cast<const std::uint32_t*>(s->pixels);
        return {p, p + s->h * s->pitch / 4};
    }
};

TEST(GlyphLine, TakesOnlyShortLinesOfFigures) {
    for (const char* yes : {"0", "59", "1:23:45", "10:00.0", "+30", "-0:05", "0.0.1"})
        EXPECT_TRUE(isGlyphLine(yes)) << yes;
    // The last text holds only figures and is refused for its length of 17; the empty one is
    // refused too.
    for (const char* no : {"", "1 2", "12a", "5:00 +3", "1\xE2\x80\xA6", "12345678901234567"})
        EXPECT_FALSE(isGlyphLine(no)) << no;
}

// The line put together from glyphs is SDL_ttf's line: the same size, and
// the same pixels once blended over a background, at every size and weight.
TEST(GlyphLine, MatchesSdlTtfsLineToThePixel) {
    FontLibrary fonts;
    ASSERT_TRUE(fonts.ready()) << "DejaVu Sans not found";
    std::vector<std::string> texts = {"0",       "1",   "7",  "11",    "59", "0:00", "1:11:11",
                                      "10:00.0", "+30", "-1", "0.0.1", ":",  ".",    "+-+"};
    // The fixed seed gives the same texts on each run, so a failure can be repeated.
    std::mt19937 random(7);
    for (int i = 0; i < 30; ++i) {
        std::string t;
        // The length runs from 1 to kMaxGlyphLineLength and never reaches 0, as an empty text is
        // not a glyph line.
        for (std::size_t n = 1 + random() % kMaxGlyphLineLength; n > 0; --n)
            t += kGlyphLineCharacters[random() % kGlyphLineCharacters.size()];
        texts.push_back(t);
    }
    // The ink is translucent on purpose: where neighbouring glyphs overlap, blending them one
    // after the other could give another colour than the whole line has, and opaque ink would hide
    // that.
    const SDL_Color ink{230, 120, 20, 200};
    for (bool bold : {false, true})
        for (int px : {9, 10, 13, 17, 24, 40, 64, 97, 150, 233, 400}) {
            TTF_Font* font = fonts.font(px, bold);
            ASSERT_TRUE(font);
            for (const std::string& text : texts) {
                GlyphLine line;
                ASSERT_TRUE(layoutGlyphLine(font, text, line)) << text;
                int w = 0, h = 0;
                TTF_SizeUTF8(font, text.c_str(), &w, &h);
                ASSERT_EQ(line.w, w) << text << " at " << px << (bold ? " bold" : "");
                ASSERT_EQ(line.h, h) << text << " at " << px << (bold ? " bold" : "");
                // A margin of 4 pixels on each side keeps ink that falls just outside the line's
                // box, so it is compared too and not clipped away.
                Target whole(w + 8, h + 8), pieces(w + 8, h + 8);
                whole.blend(TTF_RenderUTF8_Blended(font, text.c_str(), ink), 4, 4);
                for (const GlyphLine::Placed& g : line.glyphs)
                    pieces.blend(TTF_RenderGlyph32_Blended(font, static_cast<Uint32>(g.c), ink), 4 + g.x, 4 + g.y);
                ASSERT_EQ(pieces.pixels(), whole.pixels()) << text << " at " << px << (bold ? " bold" : "");
            }
        }
}

// Drawn by the renderer, a clock's figures come out as the whole line would:
// the same text with a word joiner after it (which SDL_ttf draws as nothing)
// goes the ordinary way. Turned, aligned, faded, shrunk to fit its box, and cut behind an ellipsis
// (which goes the ordinary way too).
TEST(GlyphLine, TheRendererDrawsFiguresAsTheWholeLine) {
    struct Case {
        const char* text;
        bool turned, bold;
        Align align;
        bool faded;  // under a button that cannot be pressed
        int w, h;    // the label's box
    };
    const Case cases[] = {
        {"0:59", false, false, Align::Center, false, 300, 120},
        {"1:23:45", true, true, Align::Center, false, 300, 120},
        {"10", false, true, Align::Left, true, 300, 120},
        {"+30", true, false, Align::Right, true, 300, 120},
        {"12:34:56.7", false, false, Align::Center, false, 90, 120},
        {"12:34:56.7", true, true, Align::Right, false, 60, 30},
    };
    for (const Case& c : cases) {
        // Builds a new engine, surface and renderer for each text, so nothing cached by one
        // drawing can help or spoil the other.
        auto draw = [&](const std::string& text) {
            Engine engine{Services{}};
            engine.registerScreen("S", [&](Engine&, Object& screen) {
                Object& back = screen.addChild("Back");
                back.image = Image{Color{40, 90, 60, 255}, "", 0};
                Object& half = back.addChild("Half");
                half.turned = c.turned;
                // The label itself has no state; it fades because the button above it cannot be
                // pressed.
                if (c.faded) {
                    half.button = Button{};
                    half.button->interactable = false;
                }
                Object& label = half.addChild("Label");
                label.label = Label{text, Color{250, 240, 120, 255}, 0.8f, c.align, c.bold};
            });
            engine.loadScreenNow("S");
            SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, c.w, c.h, 32, SDL_PIXELFORMAT_RGB888);
            SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
            std::vector<std::uint32_t> pixels;
            {
                // The inner scope destroys the scene before its SDL renderer goes, since the
                // textures it made belong to that renderer.
                SceneRenderer scene(renderer, noPictures());
                scene.layout(engine, c.w, c.h, DrawState{});
                scene.draw(scene.damage(true));
                EXPECT_EQ(scene.drawnTexts().size(), text.empty() ? 0u : 1u);
                const auto* p = static_cast<const std::uint32_t*>(surface->pixels);
                pixels.assign(p, p + surface->h * surface->pitch / 4);
            }
            SDL_DestroyRenderer(renderer);
            SDL_FreeSurface(surface);
            return pixels;
        };
        const std::vector<std::uint32_t> figures = draw(c.text);
        EXPECT_EQ(figures, draw(std::string(c.text) + "\xE2\x81\xA0")) << c.text << " turned " << c.turned;
        // Two blank frames would also be equal, so this shows that the match above compared real
        // ink.
        EXPECT_NE(figures, draw("")) << c.text << ": something was drawn";
    }
}

}  // namespace
}  // namespace tw
