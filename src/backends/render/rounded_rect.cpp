/*
 * Fills a raster with white whose alpha fades across the edge of a rounded box, worked out per
 * pixel from a signed distance.
 */
#include "backends/render/rounded_rect.h"

#include <algorithm>
#include <cmath>

namespace tw {

namespace {

// Signed distance to a box with rounded corners: negative inside.
float roundedBox(float px, float py, float cx, float cy, float hx, float hy, float round) {
    float dx = std::fabs(px - cx) - hx + round, dy = std::fabs(py - cy) - hy + round;
    float ox = std::max(dx, 0.0f), oy = std::max(dy, 0.0f);
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(dx, dy), 0.0f) - round;
}

}  // namespace

void rasterRoundedRect(int w, int h, float radius, PictureRaster& out) {
    out.width = std::max(w, 0);
    out.height = std::max(h, 0);
    out.tintable = true;
    out.argb.assign(static_cast<std::size_t>(out.width) * out.height, 0);
    // More than half the shorter side would make corners overlap: 10x4 with radius 5 uses 2.
    radius = std::clamp(radius, 0.0f, std::min(w, h) / 2.0f);
    const float hx = w / 2.0f, hy = h / 2.0f;
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) {
            float d = roundedBox(i + 0.5f, j + 0.5f, hx, hy, hx, hy, radius);
            // Half a pixel inside the edge is opaque: in a 2x2 raster with radius 1, d is about
            // -0.29 at each pixel centre, so alpha is 0.79, stored as 202.
            float alpha = std::clamp(0.5f - d, 0.0f, 1.0f);
            out.argb[static_cast<std::size_t>(j) * w + i] =
                (static_cast<std::uint32_t>(std::lround(alpha * 255)) << 24) | 0xFFFFFF;
        }
}

}  // namespace tw
