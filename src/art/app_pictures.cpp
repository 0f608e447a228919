/*
 * Turns picture names into ARGB pixels by evaluating signed distance functions. A table built on
 * first use gives each name a tint flag and a list of layers, painted from back to front. raster()
 * clears the output, fits the unit square into the middle of the requested size and hands each
 * layer to paintLayer(), which turns distance into edge coverage and blends it with over(). The
 * two shared sources differ only in whether blocks far from an edge may be settled by one sample.
 * That shortcut holds only while no shape's distance changes faster than the point moves, so
 * scaled or combined shapes must keep to this.
 */
#include "art/app_pictures.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <numbers>

namespace tw {

namespace {

struct P {
    float x, y;
};
P operator-(P a, P b) { return {a.x - b.x, a.y - b.y}; }
P operator+(P a, P b) { return {a.x + b.x, a.y + b.y}; }
P operator*(P a, float s) { return {a.x * s, a.y * s}; }
float dot(P a, P b) { return a.x * b.x + a.y * b.y; }
float len(P a) { return std::sqrt(dot(a, a)); }

constexpr float kPi = std::numbers::pi_v<float>;
// With y growing downwards, rising angles run clockwise on the screen: 0 is right, 90 is down, and
// -90 or 270 is up.
float rad(float degrees) { return degrees * kPi / 180.0f; }

// Distance functions: negative inside, in the picture's unit square.
float circle(P p, P c, float r) { return len(p - c) - r; }

// The half extents include the rounding, so round must not exceed the smaller one. The box is
// shrunk by round and the result grown again, which bends the corners. Outside, the length of the
// positive parts counts; inside, the nearer side does. At the centre of a 0.42 half-size box with
// round 0.1, d is -0.32 on both axes and the result is -0.42.
float box(P p, P c, P half, float round = 0) {
    P d{std::fabs(p.x - c.x) - half.x + round, std::fabs(p.y - c.y) - half.y + round};
    P outside{std::max(d.x, 0.0f), std::max(d.y, 0.0f)};
    return len(outside) + std::min(std::max(d.x, d.y), 0.0f) - round;
}

float segment(P p, P a, P b, float r) {
    P pa = p - a, ba = b - a;
    // Clamping the projection to the segment makes points beyond an end measure to that end, which
    // gives round caps. The ends a and b must differ, or this divides by zero.
    float h = std::clamp(dot(pa, ba) / dot(ba, ba), 0.0f, 1.0f);
    return len(pa - ba * h) - r;
}

// A ring of thickness th, only between angles a0 and a1 (degrees, y down, a0 < a1).
float arc(P p, P c, float r, float th, float a0, float a1) {
    // atan2 gives -180 to 180 degrees and the loop only adds turns, so a0 must not lie below -180.
    // For the span 225 to 315, a point straight above has -90, becomes 270 and counts as within
    // it. Outside the span the nearer end point decides, so the ends are round.
    P d = p - c;
    float a = std::atan2(d.y, d.x);
    float lo = rad(a0);
    while (a < lo) a += 2 * kPi;
    if (a <= rad(a1)) return std::fabs(len(d) - r) - th / 2;
    P e0 = c + P{std::cos(rad(a0)), std::sin(rad(a0))} * r;
    P e1 = c + P{std::cos(rad(a1)), std::sin(rad(a1))} * r;
    return std::min(len(p - e0), len(p - e1)) - th / 2;
}

// Keeps the smallest squared distance to any edge and takes the root once at the end. The sign
// flips for each edge crossed by a horizontal ray from p, so an odd number of crossings means
// inside; concave outlines work and the winding direction does not matter. Neighbouring vertices
// must differ, since an edge of zero length divides by zero.
template <std::size_t N>
float polygon(P p, const std::array<P, N>& v) {
    float d = dot(p - v[0], p - v[0]);
    float s = 1;
    // j trails i and starts at the last vertex, so the closing edge is covered too.
    for (std::size_t i = 0, j = N - 1; i < N; j = i, ++i) {
        P e = v[j] - v[i], w = p - v[i];
        P b = w - e * std::clamp(dot(w, e) / dot(e, e), 0.0f, 1.0f);
        d = std::min(d, dot(b, b));
        // One end is compared with >= and the other with <, so a vertex exactly level with p is
        // not counted for both of its edges.
        const bool c1 = p.y >= v[i].y;
        const bool c2 = p.y < v[j].y;
        const bool c3 = e.x * w.y > e.y * w.x;
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
    }
    return s * std::sqrt(d);
}

// Shape a with b removed: a point inside both, say a = -0.3 and b = -0.1, gives 0.1 and so lies
// outside. The maximum changes no faster than its inputs, which the block test in paintLayer()
// needs.
float cut(float a, float b) { return std::max(a, -b); }

using Sdf = std::function<float(P)>;

struct Layer {
    Sdf sdf;
    std::uint32_t rgb = 0xFFFFFF;
    bool wholeRect = false;  // drawn over the whole picture, not its centred square
};

// The name is only a view, so it must refer to text that outlives the table, as the literals here
// do. A picture that is not tintable brings its colours in its layers.
struct Picture {
    std::string_view name;
    bool tintable;
    std::vector<Layer> layers;
};

float gear(P p) {
    P c{0.5f, 0.5f};
    float d = circle(p, c, 0.29f);
    for (int k = 0; k < 8; ++k) {
        float a = rad(45.0f * k);
        P q = p - c;
        // The point is turned back by the tooth's angle instead of turning the tooth, so one box
        // on the x axis serves all eight. It reaches from 0.25 to 0.43 and so overlaps the 0.29
        // disc without a gap.
        P local{q.x * std::cos(a) + q.y * std::sin(a), -q.x * std::sin(a) + q.y * std::cos(a)};
        d = std::min(d, box(local, {0.34f, 0}, {0.09f, 0.07f}, 0.02f));
    }
    return cut(d, circle(p, c, 0.12f));
}

float clockMark(P p) {
    P c{0.5f, 0.56f};
    // The absolute value turns the circle's edge into a band reaching 0.045 to either side: the
    // ring runs from radius 0.265 to 0.355.
    float d = std::fabs(len(p - c) - 0.31f) - 0.045f;
    d = std::min(d, box(p, {0.5f, 0.13f}, {0.09f, 0.04f}, 0.02f));
    d = std::min(d, segment(p, {0.5f, 0.15f}, {0.5f, 0.25f}, 0.03f));
    d = std::min(d, segment(p, {0.78f, 0.22f}, {0.73f, 0.28f}, 0.035f));
    d = std::min(d, segment(p, c, {0.5f, 0.36f}, 0.03f));
    d = std::min(d, segment(p, c, {0.65f, 0.63f}, 0.03f));
    return std::min(d, circle(p, c, 0.05f));
}

const std::vector<Picture>& pictures() {
    // Built once, on the first call, and never changed afterwards, so the pointers lookup()
    // returns stay valid.
    static const std::vector<Picture> all = [] {
        std::vector<Picture> v;
        v.push_back({"pause", true, {{[](P p) {
                         return std::min(box(p, {0.35f, 0.5f}, {0.09f, 0.3f}, 0.04f),
                                         box(p, {0.65f, 0.5f}, {0.09f, 0.3f}, 0.04f));
                     }}}});
        v.push_back({"play", true, {{[](P p) {
                         // Subtracting 0.03 grows the triangle by that much on all sides and
                         // rounds its corners.
                         return polygon(p, std::array<P, 3>{P{0.32f, 0.22f}, P{0.8f, 0.5f}, P{0.32f, 0.78f}}) - 0.03f;
                     }}}});
        v.push_back({"settings", true, {{gear}}});
        v.push_back(
            {"restart", true, {{[](P p) {
                 float d = arc(p, {0.5f, 0.5f}, 0.3f, 0.09f, -20, 280);
                 P end{0.5f + 0.3f * std::cos(rad(280)), 0.5f + 0.3f * std::sin(rad(280))};
                 // The direction of rising angle at the arc's end. The arrowhead's tip goes 0.17
                 // along it, into the gap between 280 and 340 degrees, while its base spans 0.13
                 // to either side of the ring's centre line.
                 P t{-std::sin(rad(280)), std::cos(rad(280))};
                 P r{std::cos(rad(280)), std::sin(rad(280))};
                 return std::min(d, polygon(p, std::array<P, 3>{end + r * 0.13f, end + t * 0.17f, end - r * 0.13f}));
             }}}});
        v.push_back({"home", true, {{[](P p) {
                         float roof = polygon(p, std::array<P, 3>{P{0.5f, 0.12f}, P{0.92f, 0.5f}, P{0.08f, 0.5f}});
                         float body = box(p, {0.5f, 0.66f}, {0.27f, 0.21f});
                         // The door reaches y = 0.88, just past the body's bottom at 0.87, so no
                         // sliver is left beneath it.
                         return cut(std::min(roof, body), box(p, {0.5f, 0.76f}, {0.07f, 0.12f}));
                     }}}});
        v.push_back({"share", true, {{[](P p) {
                         P a{0.72f, 0.24f}, b{0.28f, 0.5f}, c{0.72f, 0.76f};
                         float d = std::min({circle(p, a, 0.12f), circle(p, b, 0.12f), circle(p, c, 0.12f)});
                         return std::min({d, segment(p, a, b, 0.035f), segment(p, b, c, 0.035f)});
                     }}}});
        v.push_back({"star", true, {{[](P p) {
                         std::array<P, 10> pts;
                         for (int i = 0; i < 10; ++i) {
                             // Even points are the tips and odd ones the notches, 36 degrees apart
                             // from straight up. The centre sits at 0.54 because the top tip is
                             // 0.46 above it but the lower tips only about 0.37 below, which evens
                             // out the margins.
                             float r = i % 2 ? 0.19f : 0.46f;
                             float a = rad(-90.0f + 36.0f * i);
                             pts[i] = {0.5f + r * std::cos(a), 0.54f + r * std::sin(a)};
                         }
                         return polygon(p, pts);
                     }}}});
        v.push_back({"facebook", true, {{[](P p) {
                         // The arc's 0.13 thickness equals the stem's width, and its 180 degree
                         // end lies at x = 0.6 on the stem's centre line, so the hook flows into
                         // the stem. The stem runs to 0.94, past the tile's bottom at 0.92, and so
                         // cuts through that edge.
                         float f =
                             std::min({box(p, {0.6f, 0.66f}, {0.065f, 0.28f}), box(p, {0.6f, 0.52f}, {0.16f, 0.05f}),
                                       arc(p, {0.77f, 0.4f}, 0.17f, 0.13f, 180, 270)});
                         return cut(box(p, {0.5f, 0.5f}, {0.42f, 0.42f}, 0.1f), f);
                     }}}});
        v.push_back({"twitter", true, {{[](P p) {
                         float body = cut(circle(p, {0.46f, 0.5f}, 0.28f), circle(p, {0.3f, 0.22f}, 0.22f));
                         float head = circle(p, {0.64f, 0.38f}, 0.14f);
                         float beak = polygon(p, std::array<P, 3>{P{0.72f, 0.28f}, P{0.92f, 0.24f}, P{0.76f, 0.42f}});
                         float tail = polygon(p, std::array<P, 3>{P{0.3f, 0.62f}, P{0.06f, 0.42f}, P{0.2f, 0.72f}});
                         return std::min({body, head, beak, tail});
                     }}}});
        v.push_back({"moregames", true, {{[](P p) {
                         return std::min({box(p, {0.3f, 0.3f}, {0.15f, 0.15f}, 0.05f),
                                          box(p, {0.7f, 0.3f}, {0.15f, 0.15f}, 0.05f),
                                          box(p, {0.3f, 0.7f}, {0.15f, 0.15f}, 0.05f),
                                          circle(p, {0.7f, 0.7f}, 0.15f)});
                     }}}});
        v.push_back({"googleplus", true, {{[](P p) {
                         // The opening lies between 315 and 360 degrees, at the upper right. The
                         // bar is as thick as the ring and runs from its centre to the arc's end
                         // at 0 degrees.
                         float g = std::min(arc(p, {0.38f, 0.5f}, 0.22f, 0.09f, 0, 315),
                                            box(p, {0.5f, 0.5f}, {0.12f, 0.045f}));
                         float plus =
                             std::min(box(p, {0.82f, 0.5f}, {0.12f, 0.035f}), box(p, {0.82f, 0.5f}, {0.035f, 0.12f}));
                         return std::min(g, plus);
                     }}}});
        v.push_back({"instagram", true, {{[](P p) {
                         // The absolute value keeps only a band around the tile's outline, 0.045
                         // to either side, and the lens is made the same way.
                         float frame = std::fabs(box(p, {0.5f, 0.5f}, {0.38f, 0.38f}, 0.12f)) - 0.045f;
                         float lens = std::fabs(circle(p, {0.5f, 0.5f}, 0.16f)) - 0.045f;
                         return std::min({frame, lens, circle(p, {0.72f, 0.28f}, 0.045f)});
                     }}}});
        v.push_back({"close", true, {{[](P p) {
                         return std::min(segment(p, {0.25f, 0.25f}, {0.75f, 0.75f}, 0.06f),
                                         segment(p, {0.75f, 0.25f}, {0.25f, 0.75f}, 0.06f));
                     }}}});
        v.push_back({"logo", true, {{clockMark}}});
        v.push_back({"company", true, {{[](P p) {
                         float vee = polygon(
                             p, std::array<P, 7>{P{0.24f, 0.27f}, P{0.38f, 0.27f}, P{0.5f, 0.6f}, P{0.62f, 0.27f},
                                                 P{0.76f, 0.27f}, P{0.57f, 0.77f}, P{0.43f, 0.77f}});
                         return cut(circle(p, {0.5f, 0.5f}, 0.46f), vee);
                     }}}});
        // The layers are painted in this order: background, disc, mark. The first covers the whole
        // raster, margins included; paintLayer() never calls the function of such a layer, so its
        // constant has no effect.
        v.push_back({"advert",
                     false,
                     {{[](P) { return -1.0f; }, 0x2A2F3A, true},
                      {[](P p) {
                           return circle(p, {0.5f, 0.42f}, 0.3f);
                       },
                       0xE8A838},
                      {[](P p) {
                           // Dividing the offset by 0.5 draws the mark at half size, with its
                           // (0.5, 0.5) moved to (0.5, 0.42). The result must be multiplied by the
                           // same 0.5 to be a distance in this picture's units; otherwise it would
                           // change twice as fast as the point moves, narrowing the soft edge and
                           // breaking the block test.
                           return clockMark(P{(p.x - 0.5f) / 0.5f + 0.5f, (p.y - 0.42f) / 0.5f + 0.5f}) * 0.5f;
                       },
                       0x1E2128}}});
        v.push_back({"wifi-off", true, {{[](P p) {
                         P c{0.5f, 0.82f};
                         float waves = std::min({arc(p, c, 0.2f, 0.08f, 225, 315), arc(p, c, 0.38f, 0.08f, 225, 315),
                                                 arc(p, c, 0.56f, 0.08f, 228, 312), circle(p, c, 0.07f)});
                         // A wide stroke is removed from the waves before the thinner one is
                         // added, which leaves a clear gap along both sides of the slash.
                         waves = cut(waves, segment(p, {0.16f, 0.16f}, {0.84f, 0.9f}, 0.09f));
                         return std::min(waves, segment(p, {0.18f, 0.14f}, {0.84f, 0.86f}, 0.04f));
                     }}}});
        // The app's own icon: the clock mark on an amber tile with rounded
        // corners, and the same mark on a full square for launchers that
        // cut their own shape (kept inside the middle 80 % circle).
        v.push_back({"app-icon",
                     false,
                     {{[](P p) {
                           return box(p, {0.5f, 0.5f}, {0.47f, 0.47f}, 0.19f);
                       },
                       0xE8A838},
                      {clockMark, 0x1E2128}}});
        v.push_back({"app-icon-full",
                     false,
                     {{[](P) { return -1.0f; }, 0xE8A838, true},
                      {[](P p) {
                           // Scaled as in the advert, but about the centre: the ring's lowest
                           // point moves from y = 0.915 to 0.832, inside the circle of radius 0.4.
                           return clockMark(P{(p.x - 0.5f) / 0.8f + 0.5f, (p.y - 0.5f) / 0.8f + 0.5f}) * 0.8f;
                       },
                       0x1E2128}}});
        return v;
    }();
    return all;
}

const Picture* lookup(std::string_view name) {
    for (const Picture& p : pictures())
        if (p.name == name) return &p;
    return nullptr;
}

// Puts a colour over a pixel whose channels are not premultiplied by alpha. Dividing by the
// resulting alpha keeps soft edges in the pure colour: half coverage over an empty pixel gives
// alpha 128 and rgb unchanged.
std::uint32_t over(std::uint32_t dst, std::uint32_t rgb, float alpha) {
    float da = static_cast<float>(dst >> 24) / 255.0f;
    float oa = alpha + da * (1 - alpha);
    // Nothing covers the pixel, and the division below would be by zero.
    if (oa <= 0) return 0;
    auto mix = [&](int shift) {
        float s = static_cast<float>((rgb >> shift) & 0xFF);
        float d = static_cast<float>((dst >> shift) & 0xFF);
        return static_cast<std::uint32_t>(std::lround((s * alpha + d * da * (1 - alpha)) / oa)) << shift;
    };
    return (static_cast<std::uint32_t>(std::lround(oa * 255)) << 24) | mix(16) | mix(8) | mix(0);
}

// One layer over the w x h raster, its square of the given side at (ox, oy).
// The distance functions are exact distances or bounds below them (a step
// of one moves them by at most one), so a block of pixels whose centre lies
// farther from the edge than any of its pixels' centres lies from it is
// wholly outside (skipped) or wholly inside (covered), and only blocks on
// an edge are worked out pixel by pixel: the same pixels, a fraction of the
// work (the splash's pictures on a phone are some 470 x 570).
void paintLayer(const Layer& layer, int w, int h, float side, float ox, float oy, bool everyPixel,
                std::vector<std::uint32_t>& argb) {
    constexpr int kBlock = 8;
    // Beyond half a pixel of an edge a pixel is clear or covered; the margin
    // is far above the functions' float error at any size drawn.
    constexpr float kClear = 0.5f + 0.05f;
    // Takes a position in pixels and returns a distance in pixels, so the half-pixel thresholds
    // hold at any size.
    auto distance = [&](float x, float y) { return layer.sdf(P{(x - ox) / side, (y - oy) / side}) * side; };
    auto paint = [&](int i, int j, float alpha) {
        std::uint32_t& px = argb[static_cast<std::size_t>(j) * w + i];
        px = over(px, layer.rgb, alpha);
    };
    for (int by = 0; by < h; by += kBlock) {
        for (int bx = 0; bx < w; bx += kBlock) {
            // Blocks at the right and bottom are cut to fit: a width of 20 gives 8, 8 and 4.
            const int bw = std::min(kBlock, w - bx), bh = std::min(kBlock, h - by);
            if (!layer.wholeRect && !everyPixel) {
                const float d = distance(bx + bw / 2.0f, by + bh / 2.0f);
                // From the block's centre to its farthest pixel centre, about 4.95 for a full
                // block. A distance of 6 therefore leaves every pixel clear, and -6 leaves every
                // one covered.
                const float reach = std::hypot(float(bw - 1), float(bh - 1)) / 2;
                if (d - reach >= kClear) continue;
                if (d + reach <= -kClear) {
                    for (int j = by; j < by + bh; ++j)
                        for (int i = bx; i < bx + bw; ++i) paint(i, j, 1);
                    continue;
                }
            }
            for (int j = by; j < by + bh; ++j) {
                for (int i = bx; i < bx + bw; ++i) {
                    float alpha = 1;
                    // Coverage falls from 1 to 0 across one pixel: a centre right on the edge gets
                    // 0.5, one half a pixel inside gets 1.
                    if (!layer.wholeRect) alpha = std::clamp(0.5f - distance(i + 0.5f, j + 0.5f), 0.0f, 1.0f);
                    if (alpha > 0) paint(i, j, alpha);
                }
            }
        }
    }
}

class AppPictures final : public PictureSource {
public:
    explicit AppPictures(bool everyPixel) : everyPixel_(everyPixel) {}

    bool knows(std::string_view name) const override { return lookup(name) != nullptr; }

    bool tintable(std::string_view name) const override {
        const Picture* p = lookup(name);
        // An unknown name counts as tintable, although raster() refuses it.
        return !p || p->tintable;
    }

    bool raster(std::string_view name, int w, int h, PictureRaster& out) const override {
        const Picture* pic = lookup(name);
        // On failure the output is left untouched.
        if (!pic || w <= 0 || h <= 0) return false;
        out.width = w;
        out.height = h;
        out.tintable = pic->tintable;
        // Starts from clear pixels, since over() blends with what is there and the caller's raster
        // may hold an earlier picture.
        out.argb.assign(static_cast<std::size_t>(w) * h, 0);
        // The picture keeps its shape in a centred square: 470 x 570 gives a side of 470 and 50
        // pixels above and below, which only whole-rect layers fill.
        const float side = static_cast<float>(std::min(w, h));
        const float ox = (w - side) / 2, oy = (h - side) / 2;
        for (const Layer& layer : pic->layers) paintLayer(layer, w, h, side, ox, oy, everyPixel_, out.argb);
        return true;
    }

private:
    bool everyPixel_;
};

}  // namespace

const PictureSource& appPictures() {
    static const AppPictures pictures(false);
    return pictures;
}

const PictureSource& appPicturesEveryPixel() {
    static const AppPictures pictures(true);
    return pictures;
}

}  // namespace tw
