// Where the page's own controls (full screen, vibration) may sit over the
// canvas: a corner of the screen where they cover nothing that takes a tap
// or shows a text, so they never lie on a player's half, a scene button or
// a clock. The corners are tried top-right, bottom-right, top-left,
// bottom-left; none when every corner is taken (the page then hides them).
#pragma once

#include <optional>
#include <vector>

#include "backends/render/scene_layout.h"

namespace tw {

// A w x h box at a margin of h / 4 from the corner's edges, clear of every
// item by that margin too; all in device pixels of a width x height screen.
std::optional<SDL_Rect> clearCorner(const std::vector<DrawItem>& items, int width, int height, int w, int h);

}  // namespace tw
