// The renderer's text measuring, fed any bytes a field could end up holding:
// the cuts to what a box shows, the bidi runs and the shaped line, and the
// fit of a label's line into its box. Runs cover every byte once; a shaped
// line renders at the size it measures; a fitted line is no wider than its
// box, or empty; a cut keeps whole code points.
#include <SDL_ttf.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "backends/render/bidi_runs.h"
#include "backends/render/fonts.h"
#include "backends/render/scene_layout.h"
#include "backends/render/shaped_line.h"
#include "backends/render/ttf_measure.h"
#include "engine/text.h"

namespace {

bool wholeCodePoints(std::string_view part) {
    return part.empty() || (static_cast<unsigned char>(part.front()) & 0xC0) != 0x80;
}

void checkRuns(std::string_view s, tw::LineDirection direction) {
    std::vector<int> covered(s.size(), 0);
    for (const tw::TextRun& r : tw::visualRuns(s, direction).runs) {
        if (r.begin >= r.end || r.end > s.size()) std::abort();
        for (std::size_t i = r.begin; i < r.end; ++i) ++covered[i];
    }
    for (int c : covered)
        if (c != 1) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static tw::FontLibrary fonts;
    if (size < 3 || size > 4096) return 0;
    const int px = 4 + data[0] % 60;
    const int boxW = 1 + data[1] * 4;
    const bool bold = data[2] & 1;
    const std::string text = tw::cleanFieldText(std::string_view(reinterpret_cast<const char*>(data) + 3, size - 3));

    bool cut = false;
    const std::string_view head = tw::leadingCodePoints(text, boxW, cut);
    const std::string_view tail = tw::trailingCodePoints(text, boxW, cut);
    if (!wholeCodePoints(tail) || tw::codePointCount(head) > static_cast<std::size_t>(boxW)) std::abort();
    if (text.substr(0, head.size()) != head) std::abort();

    checkRuns(text, tw::LineDirection::FromText);
    checkRuns(text, tw::LineDirection::LeftToRight);

    if (TTF_Font* font = fonts.font(px, bold)) {
        int w = 0, h = 0;
        if (tw::measureLine(font, text, w, h)) {
            if (SDL_Surface* s = tw::renderLine(font, text, SDL_Color{255, 255, 255, 255})) {
                if (s->w != w || s->h != h) std::abort();
                SDL_FreeSurface(s);
            }
        }
        const tw::TextFit fit =
            tw::fitLine(fonts, std::string(tw::visibleLabelText(text, boxW, px)), px, bold, boxW, 4 * px);
        if (!fit.text.empty() && fit.w > boxW) std::abort();
    }
    return 0;
}
