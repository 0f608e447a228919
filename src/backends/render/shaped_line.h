// A line of UTF-8 drawn as the reader sees it: split into directional runs by
// the Unicode bidi algorithm (bidi_runs.h), each run shaped by HarfBuzz through
// SDL_ttf in its direction and script (Arabic letters joined, Hebrew read from
// the right), the runs placed left to right in visual order.
//
// Text without a right-to-left character goes straight to TTF_SizeUTF8 /
// TTF_RenderUTF8_Blended with the font as it is: ordinary names cost what they
// did and come out the same to the pixel. The font's direction and script are
// set for each run and put back to SDL_ttf's defaults (left to right, script
// "Zzzz") after, as the fonts are shared; a font set otherwise by its owner
// is not supported.
#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstddef>
#include <string_view>

#include "backends/render/bidi_runs.h"

namespace tw {

// The size renderLine's surface will have. False when the font fails (or is null).
bool measureLine(TTF_Font* font, std::string_view utf8, int& w, int& h,
                 LineDirection direction = LineDirection::FromText);

// Blended ARGB8888, as TTF_RenderUTF8_Blended makes it (the caller frees it);
// nullptr when the font fails or the text has no width, as for SDL_ttf.
SDL_Surface* renderLine(TTF_Font* font, std::string_view utf8, SDL_Color ink,
                        LineDirection direction = LineDirection::FromText);

// Where, from the left of renderLine's surface, a caret standing after the
// first byteOffset bytes goes: at the trailing edge of the character before
// it, in that character's direction (the left end of a right-to-left run).
// At offset 0 it is the paragraph's start: the left, or the right end for
// right-to-left text. Inside a joined Arabic run the edge is measured on the
// run cut at the caret, so it may be off by the joining's few pixels.
// 0 when the font fails.
int caretX(TTF_Font* font, std::string_view utf8, std::size_t byteOffset,
           LineDirection direction = LineDirection::FromText);

}  // namespace tw
