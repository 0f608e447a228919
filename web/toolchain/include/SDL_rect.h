// The rectangle arithmetic of SDL2's SDL_rect.h for the wasm build, which
// has no SDL: the scene's layout and damage regions (backends/render's
// scene_layout and damage_regions) are computed in the browser as on the
// desktop. Same types and results as SDL 2's, for the calls they make
// (C++ only).
#pragma once

typedef enum { SDL_FALSE = 0, SDL_TRUE = 1 } SDL_bool;

typedef struct SDL_Point {
    int x, y;
} SDL_Point;

typedef struct SDL_Rect {
    int x, y, w, h;
} SDL_Rect;

static inline SDL_bool SDL_RectEmpty(const SDL_Rect* r) {
    return (!r || r->w <= 0 || r->h <= 0) ? SDL_TRUE : SDL_FALSE;
}

static inline SDL_bool SDL_PointInRect(const SDL_Point* p, const SDL_Rect* r) {
    return (p->x >= r->x && p->x < r->x + r->w && p->y >= r->y && p->y < r->y + r->h) ? SDL_TRUE : SDL_FALSE;
}

static inline SDL_bool SDL_IntersectRect(const SDL_Rect* a, const SDL_Rect* b, SDL_Rect* out) {
    if (SDL_RectEmpty(a) || SDL_RectEmpty(b)) {
        out->w = out->h = 0;
        return SDL_FALSE;
    }
    int x0 = a->x > b->x ? a->x : b->x, y0 = a->y > b->y ? a->y : b->y;
    int x1 = a->x + a->w < b->x + b->w ? a->x + a->w : b->x + b->w;
    int y1 = a->y + a->h < b->y + b->h ? a->y + a->h : b->y + b->h;
    out->x = x0;
    out->y = y0;
    out->w = x1 - x0;
    out->h = y1 - y0;
    return SDL_RectEmpty(out) ? SDL_FALSE : SDL_TRUE;
}

static inline SDL_bool SDL_HasIntersection(const SDL_Rect* a, const SDL_Rect* b) {
    SDL_Rect out;
    return SDL_IntersectRect(a, b, &out);
}

static inline void SDL_UnionRect(const SDL_Rect* a, const SDL_Rect* b, SDL_Rect* out) {
    if (SDL_RectEmpty(a)) {
        *out = SDL_RectEmpty(b) ? SDL_Rect{0, 0, 0, 0} : *b;
        return;
    }
    if (SDL_RectEmpty(b)) {
        *out = *a;
        return;
    }
    int x0 = a->x < b->x ? a->x : b->x, y0 = a->y < b->y ? a->y : b->y;
    int x1 = a->x + a->w > b->x + b->w ? a->x + a->w : b->x + b->w;
    int y1 = a->y + a->h > b->y + b->h ? a->y + a->h : b->y + b->h;
    *out = SDL_Rect{x0, y0, x1 - x0, y1 - y0};
}
