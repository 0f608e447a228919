#include "backends/render/text_fit.h"

#include <algorithm>
#include <vector>

namespace tw {

namespace {
constexpr const char* kEllipsis = "\xE2\x80\xA6";
}  // namespace

std::vector<std::size_t> codePointStarts(const std::string& s) {
    std::vector<std::size_t> starts;
    for (std::size_t i = 0; i < s.size(); ++i)
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) starts.push_back(i);
    starts.push_back(s.size());
    return starts;
}

TextFit fitLine(TextMeasure& measure, const std::string& text, int px, bool bold, int maxW, int maxH) {
    TextFit fit{std::max(px, 1), text, 0, 0};
    if (!measure.measure(text, fit.px, bold, fit.w, fit.h)) return fit;
    const int floor = std::min(fit.px, kMinLegiblePx);
    // Glyph widths do not scale exactly with the size: a few rounds settle it.
    for (int round = 0; round < 4 && (fit.w > maxW || fit.h > maxH) && fit.px > floor; ++round) {
        float f = 1;
        if (fit.w > maxW) f = std::min(f, static_cast<float>(maxW) / static_cast<float>(fit.w));
        if (fit.h > maxH) f = std::min(f, static_cast<float>(maxH) / static_cast<float>(fit.h));
        int next = std::max(floor, static_cast<int>(static_cast<float>(fit.px) * f));
        if (next >= fit.px) next = fit.px - 1;
        fit.px = std::max(floor, next);
        measure.measure(text, fit.px, bold, fit.w, fit.h);
    }
    if (fit.w <= maxW) return fit;
    // The longest start of the text that fits with the ellipsis after it.
    std::vector<std::size_t> starts = codePointStarts(text);
    std::size_t lo = 0, hi = starts.size() - 1;  // code points kept: lo fits (0 always does, or nothing will)
    while (lo < hi) {
        std::size_t mid = (lo + hi + 1) / 2;
        int w = 0, h = 0;
        measure.measure(text.substr(0, starts[mid]) + kEllipsis, fit.px, bold, w, h);
        if (w <= maxW) lo = mid;
        else hi = mid - 1;
    }
    fit.text = text.substr(0, starts[lo]);
    while (!fit.text.empty() && fit.text.back() == ' ') fit.text.pop_back();
    fit.text += kEllipsis;
    measure.measure(fit.text, fit.px, bold, fit.w, fit.h);
    if (fit.w > maxW) {
        fit.text.clear();
        fit.w = 0;
    }
    return fit;
}

}  // namespace tw
