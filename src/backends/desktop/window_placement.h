// Where the window goes on the desktop: the first window sized and placed to
// fit the work area (the screen less panels and docks), and a remembered
// place clamped to the screens there are now, so that the title bar, the
// menu's switches and an advert's close button are never off the screen.
// Plain arithmetic on rectangles: the window reads the screens and its frame.
#pragma once

#include <vector>

namespace tw {

struct ScreenRect {
    int x = 0, y = 0, w = 0, h = 0;
    bool operator==(const ScreenRect&) const = default;
};

// What a window manager draws around the window (the title bar on top).
struct FrameRoom {
    int top = 0, left = 0, bottom = 0, right = 0;
    bool operator==(const FrameRoom&) const = default;
};

// The room kept for a frame not known yet (a window manager tells it only
// once the window is shown): a title bar and thin borders.
inline constexpr FrameRoom kAssumedFrame{40, 4, 4, 4};

// The first window: w x h, scaled down keeping its shape until it and its
// frame fit `workArea`, and centred there (the frame included).
ScreenRect firstWindowPlace(int w, int h, const ScreenRect& workArea, const FrameRoom& frame);

// A remembered place on the work area it overlaps most (the first one when
// it overlaps none): no larger than that area less the frame, and moved in
// so that it and its frame lie wholly inside. Unchanged when it fits.
ScreenRect clampWindowPlace(const ScreenRect& remembered, const std::vector<ScreenRect>& workAreas,
                            const FrameRoom& frame);

}  // namespace tw
