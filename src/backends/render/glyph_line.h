// A clock's figures set glyph by glyph: each digit and sign rendered once on
// its own, the line put together from SDL_ttf's own glyph metrics exactly as
// TTF_RenderUTF8_Blended lays it out (the same size, every glyph's bitmap at
// the same pixel), so a running clock costs a few copies a second instead of
// shaping, rendering and uploading a new line at every shown second.
//
// Only lines of the characters in kGlyphLineCharacters qualify: DejaVu Sans
// sets them without kerning, shaping or overlapping ink, so blending the
// glyphs one after the other over a background gives the line's pixels.
#pragma once

#include <SDL_ttf.h>

#include <string_view>
#include <vector>

namespace tw {

inline constexpr std::string_view kGlyphLineCharacters = "0123456789:.+-";
// Longer lines are not clocks; they go the ordinary way.
inline constexpr std::size_t kMaxGlyphLineLength = 16;

// True for a non-empty line of at most kMaxGlyphLineLength of those characters.
bool isGlyphLine(std::string_view text);

struct GlyphLine {
    int w = 0, h = 0;  // TTF_SizeUTF8's size of the line
    struct Placed {
        char c = 0;
        int x = 0, y = 0;  // where the glyph's own render goes, from the line's top left
    };
    std::vector<Placed> glyphs;
};

// Lays out an isGlyphLine text in `font`; false when the font lacks a glyph
// or SDL_ttf fails.
bool layoutGlyphLine(TTF_Font* font, std::string_view text, GlyphLine& line);

}  // namespace tw
