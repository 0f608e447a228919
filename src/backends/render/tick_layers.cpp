#include "backends/render/tick_layers.h"

#include <algorithm>

namespace tw {

namespace {

bool sameRect(const SDL_Rect& a, const SDL_Rect& b) { return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h; }

bool inside(const SDL_Rect& r, const SDL_Rect& box) {
    return r.x >= box.x && r.y >= box.y && r.x + r.w <= box.x + box.w && r.y + r.h <= box.y + box.h;
}

}  // namespace

TickLayers::Plan TickLayers::plan(const std::vector<DrawItem>& items,
                                  const std::unordered_map<ObjectId, DrawItem>& drawn,
                                  const std::vector<SDL_Rect>& regions, bool whole) {
    Plan out;
    std::vector<SDL_Rect> damage = regions;
    std::unordered_map<ObjectId, const DrawItem*> now;
    for (const DrawItem& item : items) now.emplace(item.id, &item);

    // A layer goes with its label, when the label moves, and on a whole
    // repaint; the target is repainted beneath it.
    for (int s = 0; s < kSlots; ++s) {
        Slot& slot = slots_[s];
        if (!slot.id) continue;
        auto it = now.find(slot.id);
        if (whole || it == now.end() || !sameRect(it->second->box, slot.box)) {
            if (!whole) damage.push_back(slot.box);
            slot = Slot{};
            out.changedSlots.push_back(s);
        }
    }
    if (whole) changes_.clear();

    // Labels changing their text in place, counted while they keep their
    // box; a layer for the ones that keep doing so.
    std::unordered_map<ObjectId, int> counted;
    std::vector<ObjectId> changedNow;
    for (const DrawItem& item : items) {
        if (!item.object || !item.object->label) continue;
        auto before = drawn.find(item.id);
        if (before == drawn.end() || !sameRect(before->second.box, item.box)) continue;
        auto seen = changes_.find(item.id);
        int n = seen == changes_.end() ? 0 : seen->second;
        if (before->second.text != item.text) {
            ++n;
            changedNow.push_back(item.id);
        }
        if (n > 0) counted[item.id] = n;
    }
    changes_ = std::move(counted);
    ++clock_;
    for (ObjectId id : changedNow) {
        int s = slotOf(id);
        if (s >= 0) {
            age_[s] = clock_;
            continue;
        }
        const SDL_Rect box = now.at(id)->box;
        if (whole || !enabled_ || changes_[id] < kChangesToLayer || box.w <= 0 || box.h <= 0) continue;
        // A free slot, else the one whose label changed least lately.
        s = 0;
        for (int i = 1; i < kSlots; ++i)
            if (slots_[s].id && (!slots_[i].id || age_[i] < age_[s])) s = i;
        if (slots_[s].id) damage.push_back(slots_[s].box);
        slots_[s] = Slot{id, box};
        age_[s] = clock_;
        damage.push_back(box);
        if (std::find(out.changedSlots.begin(), out.changedSlots.end(), s) == out.changedSlots.end())
            out.changedSlots.push_back(s);
    }

    // A region wholly beneath a layer is painted there only; any other on the
    // target, and on each layer it reaches.
    for (std::size_t r = 0; r < damage.size(); ++r) {
        const SDL_Rect& region = damage[r];
        if (std::any_of(damage.begin(), damage.begin() + std::ptrdiff_t(r),
                        [&](const SDL_Rect& earlier) { return inside(region, earlier); }))
            continue;  // painted with an earlier one
        bool hidden = false;
        for (int s = 0; s < kSlots; ++s) {
            const Slot& slot = slots_[s];
            SDL_Rect part;
            if (!slot.id || !SDL_IntersectRect(&region, &slot.box, &part)) continue;
            out.paints.push_back(Paint{s, part});
            hidden = hidden || inside(region, slot.box);
        }
        if (!hidden) out.paints.insert(out.paints.begin(), Paint{-1, region});
    }
    return out;
}

int TickLayers::slotOf(ObjectId id) const {
    for (int s = 0; s < kSlots; ++s)
        if (slots_[s].id == id) return s;
    return -1;
}

}  // namespace tw
