/*
 * Turns window sizes into layout rects. menuColumn registers a callback that recomputes the column
 * through portraitColumn, and the two window tests let the menu choose other arrangements.
 */
#include "screens/menu_column.h"

#include "screens/look.h"

namespace tw {

namespace {
constexpr float kPortraitAspect = 9.0f / 16.0f;
}

Rect portraitColumn(int w, int h) {
    if (w <= 0 || h <= 0) return look::rect(0, 0, 1, 1);
    const float aspect = static_cast<float>(w) / static_cast<float>(h);
    if (aspect <= kPortraitAspect) return look::rect(0, 0, 1, 1);
    // At 1920 x 1080 the aspect is 1.778, so the column is 0.5625 / 1.778 = 0.316 of the width,
    // about 608 px.
    const float columnW = kPortraitAspect / aspect;
    return look::rect((1 - columnW) / 2, 0, columnW, 1);
}

bool shortWideWindow(int w, int h) { return h > 0 && h < 600 && w > h; }

bool narrowTallWindow(int w, int h) { return w > 0 && w < 540 && h >= w; }

Rect within(Rect outer, Rect inner) {
    return Rect{outer.x + inner.x * outer.w, outer.y + inner.y * outer.h, inner.w * outer.w, inner.h * outer.h};
}

Object& menuColumn(Engine& engine, Object& screen) {
    screen.image = Image{look::kBackground, "", 0};
    Object& column = screen.addChild("Column");
    engine.setLayout(screen, [&column](int w, int h) { column.rect = portraitColumn(w, h); });
    return column;
}

Object& modalCard(Object& parent, const std::string& name, Rect card) {
    Object& dim = look::panel(parent, name, look::rect(0, 0, 1, 1), look::kPanelDim, false);
    // Needs no hiding of its own, being a child of the hidden layer.
    Object& body = look::panel(dim, "Card", card, look::kPanel);
    body.image->corner = 0.06f;
    return dim;
}

}  // namespace tw
