// Text measured with SDL_ttf: a clock's figures from the glyphs' metrics, any
// other line shaped as the renderer sets it (left to right, right-to-left
// runs in reading order).
#pragma once

#include <string>

#include "backends/render/fonts.h"
#include "backends/render/text_fit.h"

namespace tw {

class TtfMeasure : public TextMeasure {
public:
    explicit TtfMeasure(FontLibrary& fonts) : fonts_(fonts) {}
    bool measure(const std::string& text, int px, bool bold, int& w, int& h) override;

private:
    FontLibrary& fonts_;
};

inline TextFit fitLine(FontLibrary& fonts, const std::string& text, int px, bool bold, int maxW, int maxH) {
    TtfMeasure measure(fonts);
    return fitLine(measure, text, px, bold, maxW, maxH);
}

}  // namespace tw
