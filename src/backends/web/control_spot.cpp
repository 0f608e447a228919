#include "backends/web/control_spot.h"

#include <algorithm>
#include <cmath>

namespace tw {

namespace {

bool overlaps(const SDL_Rect& a, const SDL_Rect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

// What a control over it would hide: the whole box of anything a tap goes
// to; of a text, the part its line can reach (a label's box is often the
// screen's width with the text in its middle). Glyphs of DejaVu Sans are at
// most 0.65 of their height wide on average, a line at most its box; text
// on several lines takes the whole box.
std::optional<SDL_Rect> occupied(const DrawItem& item) {
    if (item.box.w <= 0 || item.box.h <= 0 || !item.object) return std::nullopt;
    if (item.control != 0 || !item.fieldText.empty()) return item.box;
    const Label* label = item.object->label ? &*item.object->label : nullptr;
    if (!label || item.text.empty()) return std::nullopt;
    if (item.text.find('\n') != std::string::npos) return item.box;
    int points = 0;
    for (unsigned char c : item.text)
        if ((c & 0xC0) != 0x80) ++points;
    const int glyph = std::min(item.box.h, int(std::ceil(label->size * item.box.h)));
    const int line = int(std::ceil(0.65 * glyph * points));
    // A label that may wrap stays one line while the line fits.
    if (label->wraps && line > item.box.w) return item.box;
    return linePlace(item, std::min(item.box.w, line), glyph);
}

}  // namespace

std::optional<SDL_Rect> clearCorner(const std::vector<DrawItem>& items, int width, int height, int w, int h) {
    if (w <= 0 || h <= 0) return std::nullopt;
    const int margin = h / 4;
    const int left = margin, right = width - margin - w, top = margin, bottom = height - margin - h;
    if (right < left || bottom < top) return std::nullopt;
    for (const auto& [x, y] : {std::pair{right, top}, {right, bottom}, {left, top}, {left, bottom}}) {
        const SDL_Rect kept{x - margin, y - margin, w + 2 * margin, h + 2 * margin};
        bool clear = true;
        for (const DrawItem& item : items)
            if (const auto taken = occupied(item); taken && overlaps(kept, *taken)) {
                clear = false;
                break;
            }
        if (clear) return SDL_Rect{x, y, w, h};
    }
    return std::nullopt;
}

}  // namespace tw
