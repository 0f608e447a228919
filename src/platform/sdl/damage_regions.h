// Where a redraw is needed: the boxes of objects that appeared, went, moved
// or changed since the drawn layout, clipped to the target, overlapping ones
// merged, and many small ones taken together. Needs no renderer.
#pragma once

#include <unordered_map>
#include <vector>

#include "platform/sdl/scene_layout.h"

namespace tw {

// `drawn`: the items as last painted, by id. Empty when nothing changed.
std::vector<SDL_Rect> damageRegions(const std::vector<DrawItem>& items, const std::unordered_map<ObjectId, DrawItem>& drawn,
                                    int w, int h);

}  // namespace tw
