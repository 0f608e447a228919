/*
 * Draws a chart given in fractions of its box with plain SDL rectangles and triangles. The
 * renderer's blend mode and clip are saved first, the layers are painted from the background up to
 * the lines, and the saved state is put back at the end. Positions go through one Mapper, so
 * turning the chart needs no separate drawing code.
 */
#include "backends/render/chart_paint.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace tw {

namespace {

// Maps fractions of the box to pixels. Turning mirrors both axes inside the same box, which is a
// half turn: with x 100 and width 200, 0.25 lands at 150, or at 250 when turned.
struct Mapper {
    SDL_Rect box;
    bool turned;
    float x(float fx) const { return float(box.x) + (turned ? 1 - fx : fx) * float(box.w); }
    float y(float fy) const { return float(box.y) + (turned ? 1 - fy : fy) * float(box.h); }
};

// Opacity is clamped first, so a value above 1 cannot push the alpha past the colour's own.
SDL_Color sdlColor(Color c, float opacity) {
    return SDL_Color{c.r, c.g, c.b, static_cast<Uint8>(std::lround(c.a * std::clamp(opacity, 0.0f, 1.0f)))};
}

void setColor(SDL_Renderer* r, Color c, float opacity) {
    SDL_Color s = sdlColor(c, opacity);
    SDL_SetRenderDrawColor(r, s.r, s.g, s.b, s.a);
}

// A rectangle from two corners in pixels, at least one pixel each way.
SDL_Rect spanned(float x0, float y0, float x1, float y1) {
    // The edges are rounded, not the width, so neighbours sharing an edge meet without a gap: 10.4
    // to 20.6 and 20.6 to 30.2 become 10 to 21 and 21 to 30. Min and max are needed because a
    // turned chart swaps the corners.
    const int l = int(std::lround(std::min(x0, x1))), r = int(std::lround(std::max(x0, x1)));
    const int t = int(std::lround(std::min(y0, y1))), b = int(std::lround(std::max(y0, y1)));
    return SDL_Rect{l, t, std::max(1, r - l), std::max(1, b - t)};
}

// A thick polyline as one quad per segment, in a single geometry call.
void strokeLine(SDL_Renderer* r, const std::vector<float>& points, const Mapper& m, float width, SDL_Color color) {
    const std::size_t n = points.size() / 2;
    if (n < 2) return;
    std::vector<SDL_Vertex> v;
    v.reserve((n - 1) * 6);
    const float half = width / 2;
    for (std::size_t i = 0; i + 1 < n; ++i) {
        const float x0 = m.x(points[2 * i]), y0 = m.y(points[2 * i + 1]);
        const float x1 = m.x(points[2 * i + 2]), y1 = m.y(points[2 * i + 3]);
        const float dx = x1 - x0, dy = y1 - y0, len = std::hypot(dx, dy);
        // Two equal points have no direction, and the division below would be by zero.
        if (len <= 0) continue;
        // Each segment is lengthened by half the width, so the joins close.
        const float ux = dx / len * half, uy = dy / len * half;
        // The direction turned by a right angle, also half the width long; it leads from the
        // centre line to the quad's long sides.
        const float nx = -uy, ny = ux;
        const SDL_FPoint a{x0 - ux + nx, y0 - uy + ny}, b{x0 - ux - nx, y0 - uy - ny};
        const SDL_FPoint c{x1 + ux - nx, y1 + uy - ny}, d{x1 + ux + nx, y1 + uy + ny};
        // Two triangles sharing the diagonal from a to c.
        for (SDL_FPoint p : {a, b, c, a, c, d}) v.push_back(SDL_Vertex{p, color, SDL_FPoint{0, 0}});
    }
    if (!v.empty()) SDL_RenderGeometry(r, nullptr, v.data(), int(v.size()), nullptr, 0);
}

}  // namespace

void paintChart(SDL_Renderer* renderer, const Chart& chart, const SDL_Rect& box, const SDL_Rect& clip, float opacity,
                bool turned) {
    if (box.w <= 0 || box.h <= 0) return;
    SDL_BlendMode mode;
    SDL_GetRenderDrawBlendMode(renderer, &mode);
    SDL_Rect oldClip;
    SDL_RenderGetClipRect(renderer, &oldClip);
    const bool hadClip = SDL_RenderIsClipEnabled(renderer);
    SDL_Rect inside;
    // Nothing is visible; leaving here is fine because no renderer state has been changed yet.
    if (!SDL_IntersectRect(&box, &clip, &inside)) return;
    SDL_RenderSetClipRect(renderer, &inside);
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    // Built on the whole box, not the visible part, so a partly clipped chart keeps its scale.
    const Mapper m{box, turned};

    if (chart.background.a > 0) {
        setColor(renderer, chart.background, opacity);
        SDL_RenderFillRect(renderer, &box);
    }
    // Bars of one colour go in one call: a 200-move game is 400 bars.
    std::vector<SDL_Rect> run;
    for (std::size_t i = 0; i < chart.bars.size(); ++i) {
        const Chart::Bar& b = chart.bars[i];
        run.push_back(spanned(m.x(b.x), m.y(b.y0), m.x(b.x + b.w), m.y(b.y1)));
        // The run is drawn at the last bar or just before the colour changes. Only neighbours are
        // joined, so the bars keep their painting order.
        if (i + 1 == chart.bars.size() || !(chart.bars[i + 1].color == b.color)) {
            setColor(renderer, b.color, opacity);
            SDL_RenderFillRects(renderer, run.data(), int(run.size()));
            run.clear();
        }
    }
    // A 150th of the shorter side, but at least 2 pixels: a 900 by 600 box gives 4, a 300 by 200
    // box gives 2.
    const float stroke = std::max(2.0f, float(std::min(box.w, box.h)) / 150.0f);
    // A negative baseline means the chart has no axis.
    if (chart.baseline >= 0) {
        setColor(renderer, chart.axisColor, opacity);
        const SDL_Rect axis =
            spanned(float(box.x), m.y(chart.baseline) - 0.5f, float(box.x + box.w), m.y(chart.baseline) + 0.5f);
        SDL_RenderFillRect(renderer, &axis);
    }
    if (!chart.marks.empty()) {
        setColor(renderer, chart.markColor, opacity);
        for (float fx : chart.marks) {
            const SDL_Rect mark =
                spanned(m.x(fx) - stroke / 2, float(box.y), m.x(fx) + stroke / 2, float(box.y + box.h));
            SDL_RenderFillRect(renderer, &mark);
        }
    }
    for (const Chart::Line& line : chart.lines)
        strokeLine(renderer, line.points, m, stroke, sdlColor(line.color, opacity));

    SDL_SetRenderDrawBlendMode(renderer, mode);
    // Null switches clipping off again when none was on before.
    SDL_RenderSetClipRect(renderer, hadClip ? &oldClip : nullptr);
}

}  // namespace tw
