#include "screens/menu_column.h"

#include "screens/look.h"

namespace tw {

namespace {
constexpr float kPortraitAspect = 9.0f / 16.0f;
}

Object& menuColumn(Engine& engine, Object& screen) {
    screen.image = Image{look::kBackground, "", 0};
    Object& column = screen.addChild("Column");
    if (Display* display = engine.services().display; display && display->height() > 0) {
        const float aspect = static_cast<float>(display->width()) / static_cast<float>(display->height());
        if (aspect > kPortraitAspect) {
            const float w = kPortraitAspect / aspect;
            column.rect = look::rect((1 - w) / 2, 0, w, 1);
        }
    }
    return column;
}

Object& modalCard(Object& parent, const std::string& name, Rect card) {
    Object& dim = look::panel(parent, name, look::rect(0, 0, 1, 1), look::kPanelDim, false);
    Object& body = look::panel(dim, "Card", card, look::kPanel);
    body.image->corner = 0.06f;
    return dim;
}

}  // namespace tw
