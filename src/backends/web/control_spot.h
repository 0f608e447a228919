// Where the page's own controls (full screen, vibration) may sit over the
// canvas: a place by the screen's edge where they cover nothing that takes
// a tap or shows a text, so they never lie on a player's half, a scene
// button or a clock. The corners are tried top-right, bottom-right,
// top-left, bottom-left; then any place along the top, bottom, right and
// left edges that lies on one panel's plain face (across no panel's edge,
// over no picture or chart);
// then those at smaller sizes, down to 0.6 of the size
// asked (40 CSS px buttons become 24, the least a touch target should be).
// None when nothing is clear at any size (the page then hides them).
#pragma once

#include <optional>
#include <vector>

#include "backends/render/scene_layout.h"

namespace tw {

// A w x h box at a margin of h / 4 from the corner's edges, clear of every
// item by that margin too; all in device pixels of a width x height screen.
std::optional<SDL_Rect> clearCorner(const std::vector<DrawItem>& items, int width, int height, int w, int h);

// The first clear place of a w x h box or of a smaller one of the same
// shape, by the order above, at the same margins (a quarter of the height
// it has there). Its size says how small the page draws its controls.
std::optional<SDL_Rect> pageControlSpot(const std::vector<DrawItem>& items, int width, int height, int w, int h);

}  // namespace tw
