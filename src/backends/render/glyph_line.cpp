#include "backends/render/glyph_line.h"

#include <algorithm>

namespace tw {

bool isGlyphLine(std::string_view text) {
    if (text.empty() || text.size() > kMaxGlyphLineLength) return false;
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return kGlyphLineCharacters.find(c) != std::string_view::npos; });
}

bool layoutGlyphLine(TTF_Font* font, std::string_view text, GlyphLine& line) {
    line = {};
    if (!font || !isGlyphLine(text)) return false;
    // SDL_ttf's line: pens at whole pixels, each glyph's bitmap at pen + its
    // left bearing and at ascent - its top; the box spans the bitmaps, the
    // origin, the font's height and the last pen. A glyph rendered alone is
    // the same box around just that glyph.
    const int ascent = TTF_FontAscent(font);
    int pen = 0, minX = 0, maxX = 0, minY = 0, maxY = TTF_FontHeight(font);
    line.glyphs.reserve(text.size());
    for (char c : text) {
        int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
        if (TTF_GlyphMetrics32(font, static_cast<Uint32>(c), &minx, &maxx, &miny, &maxy, &advance) != 0) return false;
        const int top = ascent - maxy;
        minX = std::min(minX, pen + minx);
        maxX = std::max(maxX, pen + maxx);
        minY = std::min(minY, top);
        maxY = std::max(maxY, ascent - miny);
        // Alone, the glyph's box starts at min(0, left) and min(0, top); the
        // line's origin is moved to its own box's corner below.
        line.glyphs.push_back({c, pen + std::min(0, minx), std::min(0, top)});
        pen += advance;
    }
    maxX = std::max(maxX, pen);
    line.w = maxX - minX;
    line.h = maxY - minY;
    for (GlyphLine::Placed& g : line.glyphs) {
        g.x -= minX;
        g.y -= minY;
    }
    return line.w > 0;
}

}  // namespace tw
