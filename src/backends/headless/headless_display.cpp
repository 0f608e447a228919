/*
 * Renders the scene on request through the injected rasteriser, for screenshots and for the app's
 * captures. capture takes its pixels from the full frame that render makes.
 */
#include "backends/headless/headless_display.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace tw {

bool HeadlessDisplay::render(RgbImage& out) {
    if (!rasteriser_ || !engine_) {
        if (!warned_) std::fputs("headless display: no renderer linked, capture unavailable\n", stderr);
        warned_ = true;
        return false;
    }
    RgbImage frame;
    if (!rasteriser_(*engine_, width_, height_, frame)) return false;
    // capture copies rows by these sizes, so a frame of another size is refused. out is untouched
    // on failure.
    if (frame.width != width_ || frame.height != height_ ||
        frame.pixels.size() != std::size_t(width_) * std::size_t(height_) * 3)
        return false;
    out = std::move(frame);
    return true;
}

bool HeadlessDisplay::capture(int w, int h, RgbImage& out) {
    std::string line = "capture " + std::to_string(w) + " " + std::to_string(h);
    RgbImage frame;
    bool ok = w > 0 && h > 0 && w <= width_ && h <= height_ && render(frame);
    if (ok) {
        out.width = w;
        out.height = h;
        out.pixels.resize(std::size_t(w) * std::size_t(h) * 3);
        // Takes the top left corner. Rows differ in length: for w 100 of 540, row 2 goes from byte
        // 3240 to byte 600.
        for (int y = 0; y < h; ++y)
            std::memcpy(&out.pixels[std::size_t(y) * std::size_t(w) * 3],
                        &frame.pixels[std::size_t(y) * std::size_t(width_) * 3], std::size_t(w) * 3);
    }
    journal_.add(ok ? line : line + " (failed)");
    return ok;
}

}  // namespace tw
