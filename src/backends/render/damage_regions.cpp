/*
 * Compares the new items with those last painted and collects the rectangles that must be redrawn.
 * Items are matched by id and compared by digest; new, changed and vanished ones each add their
 * boxes, cut to the screen. The list is then merged until no two regions overlap, and reduced to a
 * single one if it is still too long.
 */
#include "backends/render/damage_regions.h"

#include <algorithm>

namespace tw {

namespace {

constexpr std::size_t kMaxRegions = 6;

bool intersects(const SDL_Rect& a, const SDL_Rect& b) {
    SDL_Rect out;
    return SDL_IntersectRect(&a, &b, &out) == SDL_TRUE;
}

SDL_Rect unite(const SDL_Rect& a, const SDL_Rect& b) {
    SDL_Rect out;
    SDL_UnionRect(&a, &b, &out);
    return out;
}

int area(const SDL_Rect& r) { return r.w * r.h; }

}  // namespace

std::vector<SDL_Rect> damageRegions(const std::vector<DrawItem>& items,
                                    const std::unordered_map<ObjectId, DrawItem>& drawn, int w, int h,
                                    const NarrowerChange& narrower) {
    SDL_Rect screen{0, 0, w, h};
    std::vector<SDL_Rect> regions;
    auto add = [&](const SDL_Rect& r) {
        SDL_Rect clipped;
        // A box wholly off the screen has no intersection and adds nothing.
        if (SDL_IntersectRect(&r, &screen, &clipped)) regions.push_back(clipped);
    };
    std::size_t seen = 0;
    for (const DrawItem& item : items) {
        auto it = drawn.find(item.id);
        if (it == drawn.end()) {
            add(item.box);
            continue;
        }
        ++seen;
        if (it->second.digest != item.digest) {
            // An empty rectangle from the callback means no pixel changes and adds nothing;
            // nullopt falls through to both boxes.
            if (std::optional<SDL_Rect> narrow = narrower ? narrower(item, it->second) : std::nullopt) {
                if (narrow->w > 0 && narrow->h > 0) add(*narrow);
                continue;
            }
            // The old box has to be repainted as well, or a moved item would leave its former
            // image behind.
            add(it->second.box);
            add(item.box);
        }
    }
    // Each match was counted, so equal numbers mean nothing vanished and the search through all
    // items is skipped. This relies on ids being unique among the items.
    if (seen != drawn.size()) {
        for (const auto& [id, old] : drawn) {
            bool still =
                std::any_of(items.begin(), items.end(), [&, id = id](const DrawItem& i) { return i.id == id; });
            if (!still) add(old.box);
        }
    }
    // Merge overlapping regions; too many small ones become their union.
    bool merged = true;
    // Each merge removes one region, so this ends. The scan restarts after a merge because the
    // grown region may now touch an earlier one. Regions side by side also join when the union
    // costs no more area: two 10 by 10 boxes sharing an edge give 200 against 200.
    while (merged) {
        merged = false;
        for (std::size_t i = 0; i < regions.size() && !merged; ++i)
            for (std::size_t j = i + 1; j < regions.size() && !merged; ++j)
                if (intersects(regions[i], regions[j]) ||
                    area(unite(regions[i], regions[j])) <= area(regions[i]) + area(regions[j])) {
                    regions[i] = unite(regions[i], regions[j]);
                    regions.erase(regions.begin() + static_cast<std::ptrdiff_t>(j));
                    merged = true;
                }
    }
    if (regions.size() > kMaxRegions) {
        SDL_Rect u = regions[0];
        for (const SDL_Rect& r : regions) u = unite(u, r);
        regions = {u};
    }
    return regions;
}

}  // namespace tw
