// Paints a scene Chart (bars, then lines, marks and the axis) into its box on
// the target, clipped to `clip`; `opacity` scales every colour's alpha and a
// turned chart is drawn rotated by 180 degrees. The renderer's blend mode and
// clip rectangle are left as they were found.
#pragma once

#include <cstdint>

#include <SDL.h>

#include "engine/scene.h"

namespace tw {

void paintChart(SDL_Renderer* renderer, const Chart& chart, const SDL_Rect& box, const SDL_Rect& clip, float opacity,
                bool turned);

}  // namespace tw
