// Small surfaces laid over a target, for a presenter whose target costs a
// lot to hand on whole each time a pixel of it changes (the browser's
// canvas goes to the compositor whole). A label whose text changes in
// place again and again (a running clock's figures) gets a layer of its
// own over its box, and its changes are painted there only.
//
// A layer shows everything the scene paints within its box, in paint order
// (what lies under the label and whatever covers it), so the target with
// its layers over it shows what the target alone would. The target is left
// stale only beneath a layer; when the layer goes, its box is repainted on
// the target. Needs no renderer.
#pragma once

#include <array>
#include <unordered_map>
#include <vector>

#include "backends/render/scene_layout.h"

namespace tw {

class TickLayers {
public:
    static constexpr int kSlots = 4;
    // A label's in-place text changes before it gets a layer.
    static constexpr int kChangesToLayer = 2;

    struct Slot {
        ObjectId id = 0;  // 0: the slot is free and its surface hidden
        SDL_Rect box{};
    };
    // Where a region is painted: on the target (slot -1) or on a layer.
    struct Paint {
        int slot = -1;
        SDL_Rect rect{};
    };
    struct Plan {
        std::vector<int> changedSlots;  // to be shown, moved or hidden before painting
        std::vector<Paint> paints;
    };

    // The frame's items against the ones drawn before, with the damage
    // regions between them. `whole`: the target is repainted whole, and
    // every layer goes.
    Plan plan(const std::vector<DrawItem>& items, const std::unordered_map<ObjectId, DrawItem>& drawn,
              const std::vector<SDL_Rect>& regions, bool whole);

    const std::array<Slot, kSlots>& slots() const { return slots_; }
    // Off: no label gets a layer (those there go at the next whole repaint).
    void enable(bool on) { enabled_ = on; }

private:
    int slotOf(ObjectId id) const;
    std::array<Slot, kSlots> slots_{};
    std::unordered_map<ObjectId, int> changes_;  // in-place text changes so far, by label
    std::array<unsigned, kSlots> age_{};
    unsigned clock_ = 0;
    bool enabled_ = true;
};

}  // namespace tw
