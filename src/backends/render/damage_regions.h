// Where a redraw is needed: the boxes of objects that appeared, went, moved
// or changed since the drawn layout, clipped to the target, overlapping ones
// merged, and many small ones taken together. Needs no renderer.
#pragma once

#include <functional>
#include <optional>
#include <unordered_map>
#include <vector>

#include "backends/render/scene_layout.h"

namespace tw {

// For an item that changed, a rectangle holding every pixel it changes, when
// the renderer knows one smaller than its old and new boxes (a clock's new
// figures: the old glyphs' ink and the new ones'); nullopt otherwise.
using NarrowerChange = std::function<std::optional<SDL_Rect>(const DrawItem& now, const DrawItem& before)>;

// `drawn`: the items as last painted, by id. Empty when nothing changed.
std::vector<SDL_Rect> damageRegions(const std::vector<DrawItem>& items,
                                    const std::unordered_map<ObjectId, DrawItem>& drawn, int w, int h,
                                    const NarrowerChange& narrower = {});

}  // namespace tw
