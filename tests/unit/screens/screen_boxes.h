// Where objects are drawn on a display of w x h pixels, for layout tests.
#pragma once

#include <vector>

#include "engine/scene.h"

namespace tw {

// A rectangle in display pixels.
struct Box {
    float x, y, w, h;
    float right() const { return x + w; }
    float bottom() const { return y + h; }
};

inline bool overlap(const Box& a, const Box& b) {
    return a.x < b.right() && b.x < a.right() && a.y < b.bottom() && b.y < a.bottom();
}

inline bool inside(const Box& a, const Box& outer) {
    const float e = 0.5f;
    return a.x >= outer.x - e && a.y >= outer.y - e && a.right() <= outer.right() + e &&
           a.bottom() <= outer.bottom() + e;
}

// Where `o` is drawn: its rect composed through its parents', each turned
// ancestor mirroring its subtree about its own centre.
inline Box onScreen(const Object& o, int w, int h) {
    std::vector<const Object*> chain;
    for (const Object* at = &o; at; at = at->parent()) chain.push_back(at);
    Box laid{0, 0, float(w), float(h)};
    float tx = 0, ty = 0, k = 1;  // screen = t + k * laid, per axis
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        const Object& c = **it;
        laid = Box{laid.x + c.rect.x * laid.w, laid.y + c.rect.y * laid.h, c.rect.w * laid.w, c.rect.h * laid.h};
        if (&c != &o && c.turned) {
            tx += k * (2 * laid.x + laid.w);
            ty += k * (2 * laid.y + laid.h);
            k = -k;
        }
    }
    Box b{tx + k * laid.x, ty + k * laid.y, laid.w, laid.h};
    if (k < 0) {
        b.x -= laid.w;
        b.y -= laid.h;
    }
    return b;
}

// Whether `o` is drawn turned: an odd number of turns on it and above it.
inline bool drawnTurned(const Object& o) {
    bool turned = false;
    for (const Object* at = &o; at; at = at->parent()) turned ^= at->turned;
    return turned;
}

}  // namespace tw
