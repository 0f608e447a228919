#include "backends/web/control_spot.h"

#include <algorithm>
#include <cmath>
#include <vector>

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

bool contains(const SDL_Rect& outer, const SDL_Rect& inner) {
    return outer.x <= inner.x && outer.y <= inner.y && inner.x + inner.w <= outer.x + outer.w &&
           inner.y + inner.h <= outer.y + outer.h;
}

// A w x h box along the screen's edges, clear of everything taken by its
// margin and lying, with it, wholly inside or wholly outside each drawn
// panel (never across a card's edge or over a colour chip). Along the top
// and bottom edges a clear place begins at the left edge or just right of
// something taken or a panel, or ends just left of it; along the sides the
// same with tops and bottoms, so those are the places tried.
std::optional<SDL_Rect> clearAlongEdges(const std::vector<SDL_Rect>& taken, const std::vector<SDL_Rect>& panels,
                                        int width, int height, int w, int h) {
    if (w <= 0 || h <= 0) return std::nullopt;
    const int margin = h / 4;
    const int left = margin, right = width - margin - w, top = margin, bottom = height - margin - h;
    if (right < left || bottom < top) return std::nullopt;
    const auto clear = [&](int x, int y) {
        const SDL_Rect kept{x - margin, y - margin, w + 2 * margin, h + 2 * margin};
        return std::none_of(taken.begin(), taken.end(), [&](const SDL_Rect& t) { return overlaps(kept, t); }) &&
               std::none_of(panels.begin(), panels.end(),
                            [&](const SDL_Rect& p) { return overlaps(kept, p) && !contains(p, kept); });
    };
    const auto places = [&](int from, int to, int extent, auto begin, auto end) {
        std::vector<int> at{from, to};
        for (const auto* boxes : {&taken, &panels})
            for (const SDL_Rect& t : *boxes) {
                at.push_back(end(t) + margin);
                at.push_back(begin(t) - margin - extent);
            }
        std::sort(at.begin(), at.end());
        at.erase(std::unique(at.begin(), at.end()), at.end());
        std::erase_if(at, [&](int v) { return v < from || v > to; });
        return at;
    };
    const std::vector<int> xs = places(
        left, right, w, [](const SDL_Rect& t) { return t.x; }, [](const SDL_Rect& t) { return t.x + t.w; });
    const std::vector<int> ys = places(
        top, bottom, h, [](const SDL_Rect& t) { return t.y; }, [](const SDL_Rect& t) { return t.y + t.h; });
    for (const int y : {top, bottom})
        for (const int x : xs)
            if (clear(x, y)) return SDL_Rect{x, y, w, h};
    for (const int x : {right, left})
        for (const int y : ys)
            if (clear(x, y)) return SDL_Rect{x, y, w, h};
    return std::nullopt;
}

}  // namespace

std::optional<SDL_Rect> pageControlSpot(const std::vector<DrawItem>& items, int width, int height, int w, int h) {
    if (const auto corner = clearCorner(items, width, height, w, h)) return corner;
    std::vector<SDL_Rect> taken, panels;
    for (const DrawItem& item : items) {
        if (const auto box = occupied(item)) taken.push_back(*box);
        if (!item.object || item.box.w <= 0 || item.box.h <= 0) continue;
        // A picture or a chart shows something wherever it is covered.
        const Image* image = item.object->image ? &*item.object->image : nullptr;
        if ((image && !image->picture.empty()) || item.object->chart) taken.push_back(item.box);
        else if (image && item.blocks) panels.push_back(item.box);
    }
    for (const float scale : {1.0f, 0.8f, 0.7f, 0.6f})
        if (const auto spot = clearAlongEdges(taken, panels, width, height, int(std::lround(w * scale)),
                                              int(std::lround(h * scale))))
            return spot;
    return std::nullopt;
}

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
