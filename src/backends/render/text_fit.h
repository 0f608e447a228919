// Fitting one line of text into a box: the largest size up to the one asked
// for at which it fits the box's width and height, never below a legible
// minimum; text still too wide at the minimum ends in an ellipsis. A label's
// line reads left to right, a right-to-left name in it read from the right.
// The sizes come from a TextMeasure: SDL_ttf's on the desktop
// (ttf_measure.h), the canvas's in the browser, so both fit a label by the
// same rule.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace tw {

// The size of one line of text set in DejaVu Sans at px pixels.
class TextMeasure {
public:
    virtual ~TextMeasure() = default;
    // False (w and h 0) when the font is not there.
    virtual bool measure(const std::string& text, int px, bool bold, int& w, int& h) = 0;
};

inline constexpr int kMinLegiblePx = 9;

struct TextFit {
    int px = 0;        // the font size chosen
    std::string text;  // the text as drawn (cut behind "…" when needed)
    int w = 0, h = 0;  // its size in pixels at px
};

// Byte offsets at which a code point starts, and the end.
std::vector<std::size_t> codePointStarts(const std::string& s);

TextFit fitLine(TextMeasure& measure, const std::string& text, int px, bool bold, int maxW, int maxH);

}  // namespace tw
