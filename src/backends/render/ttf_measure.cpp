#include "backends/render/ttf_measure.h"

#include <SDL_ttf.h>

#include "backends/render/glyph_line.h"
#include "backends/render/shaped_line.h"

namespace tw {

bool TtfMeasure::measure(const std::string& text, int px, bool bold, int& w, int& h) {
    TTF_Font* font = fonts_.font(px, bold);
    w = h = 0;
    if (!font) return false;
    // A clock's figures, measured from the glyphs' metrics without shaping.
    if (GlyphLine line; isGlyphLine(text) && layoutGlyphLine(font, text, line)) {
        w = line.w;
        h = line.h;
        return true;
    }
    return measureLine(font, text, w, h, LineDirection::LeftToRight);
}

}  // namespace tw
