#include "backends/desktop/window_placement.h"

#include <algorithm>

namespace tw {

namespace {
long long overlap(const ScreenRect& a, const ScreenRect& b) {
    const long long w = std::min(a.x + a.w, b.x + b.w) - std::max(a.x, b.x);
    const long long h = std::min(a.y + a.h, b.y + b.h) - std::max(a.y, b.y);
    return w > 0 && h > 0 ? w * h : 0;
}

// The window's top-left moved so that it and its frame lie inside `area`
// (the frame's top edge wins when the area is too small for both).
void moveInside(ScreenRect& r, const ScreenRect& area, const FrameRoom& frame) {
    r.x = std::max(std::min(r.x, area.x + area.w - frame.right - r.w), area.x + frame.left);
    r.y = std::max(std::min(r.y, area.y + area.h - frame.bottom - r.h), area.y + frame.top);
}
}  // namespace

ScreenRect firstWindowPlace(int w, int h, const ScreenRect& workArea, const FrameRoom& frame) {
    const int roomW = std::max(1, workArea.w - frame.left - frame.right);
    const int roomH = std::max(1, workArea.h - frame.top - frame.bottom);
    ScreenRect r{0, 0, std::max(1, w), std::max(1, h)};
    if (r.w > roomW || r.h > roomH) {
        // The smaller of the two scales, in integers: the shape kept to a pixel.
        if (static_cast<long long>(r.w) * roomH > static_cast<long long>(r.h) * roomW) {
            r.h = std::max(1, static_cast<int>(static_cast<long long>(r.h) * roomW / r.w));
            r.w = roomW;
        } else {
            r.w = std::max(1, static_cast<int>(static_cast<long long>(r.w) * roomH / r.h));
            r.h = roomH;
        }
    }
    r.x = workArea.x + frame.left + (roomW - r.w) / 2;
    r.y = workArea.y + frame.top + (roomH - r.h) / 2;
    return r;
}

ScreenRect clampWindowPlace(const ScreenRect& remembered, const std::vector<ScreenRect>& workAreas,
                            const FrameRoom& frame) {
    if (workAreas.empty()) return remembered;
    const ScreenRect* area = &workAreas.front();
    long long best = 0;
    for (const ScreenRect& a : workAreas)
        if (const long long o = overlap(remembered, a); o > best) {
            best = o;
            area = &a;
        }
    ScreenRect r = remembered;
    r.w = std::clamp(r.w, 1, std::max(1, area->w - frame.left - frame.right));
    r.h = std::clamp(r.h, 1, std::max(1, area->h - frame.top - frame.bottom));
    moveInside(r, *area, frame);
    return r;
}

}  // namespace tw
