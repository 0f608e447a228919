/*
 * Turns the engine's object tree into a flat list of boxes in paint order and paints the parts
 * that changed. layout() fills items_, damage() compares them with the items last painted, and
 * draw() repaints the given regions and then records the new state; hitTest() reads the same list
 * from the top down. The items hold plain pointers to their objects, so draw() must run before an
 * object in the list is destroyed. Pictures, round corners and texts share one texture cache,
 * keyed by what shaped their pixels and emptied from the least recently used end.
 */
#include "platform/sdl/scene_renderer.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

#include "platform/sdl/chart_paint.h"
#include "platform/sdl/pictures.h"
#include "platform/sdl/text_fit.h"

namespace tw {

namespace {

constexpr std::size_t kMaxTextures = 192;
// Software textures are plain pixel memory; full-screen panels are 2 MB each.
constexpr std::size_t kMaxTextureBytes = 4u << 20;
constexpr std::size_t kMaxRegions = 6;
constexpr float kDisabledOpacity = 0.45f;
constexpr float kPressedShade = 0.78f;

// screen = k * layout + t per axis; k is negative inside an odd number of turns.
struct Transform {
    float kx = 1, ky = 1, tx = 0, ty = 0;
};

struct FRect {
    float x, y, w, h;
};

// Hash of the properties that decide how an item looks; an unchanged value lets damage() leave the
// item alone. The template hashes raw bytes, so give it only types without padding or pointers.
// Strings need their own overload, which hashes the characters.
class Digest {
public:
    template <class T>
    Digest& add(const T& v) {
        return bytes(&v, sizeof v);
    }
    // The length goes in first, so that "ab" followed by "c" hashes other bytes than "a" followed
    // by "bc".
    Digest& add(const std::string& s) {
        add(s.size());
        return bytes(s.data(), s.size());
    }
    std::uint64_t value() const { return h_; }

private:
    Digest& bytes(const void* p, std::size_t n) {
        auto* c = static_cast<const unsigned char*>(p);
        for (std::size_t i = 0; i < n; ++i) h_ = (h_ ^ c[i]) * 1099511628211ull;
        return *this;
    }
    std::uint64_t h_ = 1469598103934665603ull;
};

bool drawsSomething(const Object& o) { return o.image || o.label || o.inputField || o.chart; }

// Rounds the edges, not the width, so boxes that share an edge in layout units also meet on the
// screen. With x 0.4 and w 10.3 the edges become 0 and 11, and a neighbour starting at 10.7 starts
// at 11 too; rounding the width to 10 would leave a gap.
SDL_Rect toPixels(const FRect& r) {
    int x0 = static_cast<int>(std::lround(r.x)), y0 = static_cast<int>(std::lround(r.y));
    int x1 = static_cast<int>(std::lround(r.x + r.w)), y1 = static_cast<int>(std::lround(r.y + r.h));
    return SDL_Rect{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

// A negative k swaps the two edges, so the smaller one becomes the origin and the size loses its
// sign.
FRect apply(const Transform& t, const FRect& r) {
    float x0 = t.kx * r.x + t.tx, x1 = t.kx * (r.x + r.w) + t.tx;
    float y0 = t.ky * r.y + t.ty, y1 = t.ky * (r.y + r.h) + t.ty;
    return FRect{std::min(x0, x1), std::min(y0, y1), std::fabs(x1 - x0), std::fabs(y1 - y0)};
}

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

// A true answer lets draw() skip the clear and every item beneath this one. The box must contain
// the whole region, which is so when their intersection equals the region.
bool coversOpaquely(const DrawItem& item, const SDL_Rect& region) {
    const Object& o = *item.object;
    if (!o.image || !o.image->picture.empty() || o.image->corner > 0 || o.image->color.a != 255) return false;
    if (item.opacity < 1 || item.pressed) return false;
    SDL_Rect both;
    return SDL_IntersectRect(&item.box, &region, &both) && both.x == region.x && both.y == region.y &&
           both.w == region.w && both.h == region.h;
}

// Dark text on light backgrounds, light text on dark ones.
Color inkFor(Color background, const SceneColors& colors) {
    // The weights add up to 1000, so luma stays within 0 to 255. A grey of 128 gives 128 and gets
    // the light ink; from 141 on the dark ink is used.
    int luma = (background.r * 299 + background.g * 587 + background.b * 114) / 1000;
    return luma > 140 ? colors.darkInk : colors.lightInk;
}

struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// The caller owns the surface; nullptr on failure is passed on to remember(), which accepts it.
// Rows are copied one at a time because SDL may pad them, making the pitch larger than width * 4.
SDL_Surface* surfaceFrom(const PictureRaster& raster) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, raster.width, raster.height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s) return nullptr;
    for (int y = 0; y < raster.height; ++y)
        std::memcpy(static_cast<std::uint8_t*>(s->pixels) + static_cast<std::ptrdiff_t>(y) * s->pitch,
                    raster.argb.data() + static_cast<std::size_t>(y) * raster.width,
                    static_cast<std::size_t>(raster.width) * 4);
    return s;
}

// Multiplies a white-on-transparent ARGB surface by the tint and, for a turned
// object, rotates it by 180 degrees (the pixel order reversed).
void bake(SDL_Surface& s, Color tint, bool turned) {
    SDL_LockSurface(&s);
    const bool plain = tint == Color{255, 255, 255, 255};
    for (int y = 0; y < s.h && !plain; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(s.pixels) + y * s.pitch);
        for (int x = 0; x < s.w; ++x) {
            std::uint32_t p = row[x];
            // Adding 127 before dividing by 255 rounds to the nearest value, so a white channel
            // (255) becomes exactly the tint's value.
            auto mul = [](std::uint32_t v, int shift, std::uint8_t by) {
                return ((((v >> shift) & 0xFF) * by + 127) / 255) << shift;
            };
            row[x] = mul(p, 24, tint.a) | mul(p, 16, tint.r) | mul(p, 8, tint.g) | mul(p, 0, tint.b);
        }
    }
    if (turned) {
        for (int y = 0; y < (s.h + 1) / 2; ++y) {
            auto* top = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(s.pixels) + y * s.pitch);
            auto* bottom =
                reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(s.pixels) + (s.h - 1 - y) * s.pitch);
            // With an odd height the middle row meets itself (row 2 of 5). The swap loop would
            // exchange each pair twice and leave it unchanged, so it is reversed on its own.
            if (top == bottom) {
                std::reverse(top, top + s.w);
                break;
            }
            for (int x = 0; x < s.w; ++x) std::swap(top[x], bottom[s.w - 1 - x]);
        }
    }
    SDL_UnlockSurface(&s);
}

}  // namespace

SceneRenderer::SceneRenderer(SDL_Renderer* renderer, SceneColors colors) : renderer_(renderer), colors_(colors) {
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

// The textures belong to the renderer, which is not owned here: destroy this object while the
// renderer still exists.
SceneRenderer::~SceneRenderer() {
    for (auto& [key, c] : textures_) SDL_DestroyTexture(c.texture);
}

void SceneRenderer::layout(Engine& engine, int w, int h, const DrawState& state) {
    width_ = w;
    height_ = h;
    composition_ = state.composition;
    items_.clear();

    struct Walker {
        SceneRenderer& self;
        const DrawState& state;
        // r stays in plain layout units while t gathers the scales and turns of the object and its
        // ancestors, so child rects remain fractions of the unscaled parent box. The state is
        // passed by value: a change made here reaches the descendants but not the siblings.
        // Parents are added before their children, which gives the paint order.
        void visit(const Object& o, const FRect& parent, Transform t, float opacity, int turns,
                   std::optional<Color> ink) {
            if (!o.activeSelf()) return;
            FRect r{parent.x + o.rect.x * parent.w, parent.y + o.rect.y * parent.h, o.rect.w * parent.w,
                    o.rect.h * parent.h};
            float cx = r.x + r.w / 2, cy = r.y + r.h / 2;
            // Scaling about the centre: x becomes s * x + (1 - s) * cx, put inside the transform
            // so far. The offset must be updated first, as it needs the old k.
            if (o.scale.x != 1 || o.scale.y != 1) {
                t.tx += t.kx * (1 - o.scale.x) * cx;
                t.ty += t.ky * (1 - o.scale.y) * cy;
                t.kx *= o.scale.x;
                t.ky *= o.scale.y;
            }
            // A half turn maps x to 2 * cx - x. For a box from 10 to 30 the centre is 20, so its
            // own edges change places and the box stays put, while a child at 10 to 15 moves to 25
            // to 30.
            if (o.turned) {
                t.tx += t.kx * 2 * cx;
                t.ty += t.ky * 2 * cy;
                t.kx = -t.kx;
                t.ky = -t.ky;
                ++turns;
            }
            bool disabled = o.button && !o.button->interactable;
            std::optional<Color> face;
            if (o.button) {
                // The chosen look's ink is handed down, so labels inside the button take it until
                // a nested button with a look of its own replaces it. The face stays with this
                // object.
                const auto& look = o.button->interactable ? o.button->live : o.button->idle;
                if (look) {
                    face = look->face;
                    ink = look->ink;
                }
                if (disabled && o.button->idle) disabled = false;  // shown plainly, not faded
            }
            if (drawsSomething(o) && r.w > 0 && r.h > 0) {
                DrawItem item;
                item.id = o.id();
                item.object = &o;
                item.box = toPixels(apply(t, r));
                // Two nested turns cancel out, so only an odd count needs turned pixels.
                item.turned = turns % 2 == 1;
                item.opacity = opacity * (disabled ? kDisabledOpacity : 1.0f);
                item.pressed = o.button && std::find(state.pressed.begin(), state.pressed.end(), o.id()) != state.pressed.end();
                item.disabled = disabled;
                item.focused = o.inputField && state.focused == o.id();
                item.keyFocused = state.keyFocus == o.id();
                item.face = face;
                item.ink = ink;
                // The text is fetched once here, so the digest and the later painting agree on it.
                if (o.label) item.text = o.labelShows ? o.labelShows() : o.label->text;
                item.blocks = o.button || o.inputField || (o.image && o.image->color.a > 0);
                // Finds the nearest button or input field, starting with the object itself, so a
                // tap on a button's label or icon counts for the button.
                for (const Object* up = &o; up && !item.control; up = up->parent())
                    if (up->button || up->inputField) item.control = up->id();
                // Whatever changes the pixels of an item must go in here: a property left out can
                // change without the item being repainted. A disabled state enters through the
                // opacity.
                Digest d;
                d.add(item.box.x).add(item.box.y).add(item.box.w).add(item.box.h);
                d.add(item.turned).add(item.opacity).add(item.pressed).add(item.focused).add(item.keyFocused);
                if (o.image) d.add(o.image->color).add(o.image->picture).add(o.image->corner);
                if (o.chart) d.add(chartDigest(*o.chart));
                // has_value() goes in next to the colour, so an absent colour differs from one set
                // to the default value.
                d.add(face.has_value()).add(face.value_or(Color{})).add(ink.has_value()).add(ink.value_or(Color{}));
                if (o.label)
                    d.add(item.text).add(o.label->color).add(o.label->size).add(o.label->align).add(o.label->bold);
                if (o.inputField) {
                    d.add(o.inputField->text).add(o.inputField->placeholder);
                    if (item.focused) d.add(state.composition);
                }
                item.digest = d.value();
                self.items_.push_back(item);
            }
            // Applied after the item took its own opacity, so the object is not faded twice.
            // Nested disabled buttons do multiply: 0.45 * 0.45 leaves about 0.2.
            if (disabled) opacity *= kDisabledOpacity;
            for (const auto& child : o.children()) visit(*child, r, t, opacity, turns, ink);
        }
    } walker{*this, state};
    FRect whole{0, 0, static_cast<float>(w), static_cast<float>(h)};
    for (const auto& top : engine.root().children()) walker.visit(*top, whole, Transform{}, 1.0f, 0, std::nullopt);
}

// Needs a layout() first. The whole screen is returned when asked for, before the first draw() and
// after a change of size, since the recorded items then say nothing about the target.
std::vector<SDL_Rect> SceneRenderer::damage(bool all) const {
    SDL_Rect screen{0, 0, width_, height_};
    if (all || !drawnValid_ || drawnW_ != width_ || drawnH_ != height_) return {screen};
    std::vector<SDL_Rect> regions;
    auto add = [&](const SDL_Rect& r) {
        SDL_Rect clipped;
        if (SDL_IntersectRect(&r, &screen, &clipped)) regions.push_back(clipped);
    };
    std::size_t seen = 0;
    for (const DrawItem& item : items_) {
        auto it = drawn_.find(item.id);
        if (it == drawn_.end()) {
            add(item.box);
            continue;
        }
        ++seen;
        // A changed item may have moved: its old box must be repainted to uncover what was
        // beneath, and its new box to show it.
        if (it->second.digest != item.digest) {
            add(it->second.box);
            add(item.box);
        }
    }
    // seen counts the items that were also drawn last time, so a smaller number means some have
    // gone. Only then is the slower search for them worth making.
    if (seen != drawn_.size()) {
        for (const auto& [id, old] : drawn_) {
            bool still = std::any_of(items_.begin(), items_.end(), [&](const DrawItem& i) { return i.id == id; });
            if (!still) add(old.box);
        }
    }
    // Merge overlapping regions; too many small ones become their union.
    bool merged = true;
    // Two regions are joined when they overlap or when one box costs no more pixels than both:
    // 10x10 boxes at x 0 and x 10 make 20x10, 200 against 200. The search restarts after each join
    // because the grown box may now meet an earlier one. Each join removes a region, so the loop
    // ends.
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
    // Each region costs a pass over the item list in draw(), so beyond the limit a single larger
    // box is painted instead.
    if (regions.size() > kMaxRegions) {
        SDL_Rect u = regions[0];
        for (const SDL_Rect& r : regions) u = unite(u, r);
        regions = {u};
    }
    return regions;
}

// Pass the full result of damage(): afterwards all of items_ is recorded as painted, so a region
// left out would not be found as changed next time. drawnTexts_ lists only the labels painted in
// this call, and a label reaching into two regions appears twice.
void SceneRenderer::draw(const std::vector<SDL_Rect>& regions) {
    drawnTexts_.clear();
    for (const SDL_Rect& region : regions) {
        SDL_RenderSetClipRect(renderer_, &region);
        // Whatever lies under the last opaque plain rectangle covering the
        // region is hidden: start there.
        std::size_t first = 0;
        for (std::size_t i = items_.size(); i-- > 0;)
            if (coversOpaquely(items_[i], region)) {
                first = i;
                break;
            }
        // An index of 0 means either that item 0 covers the region or that nothing does; only in
        // the second case is the background cleared.
        if (first == 0 && !(items_.size() && coversOpaquely(items_[0], region)))
            fill(region, colors_.clear, 1.0f);
        for (std::size_t i = first; i < items_.size(); ++i)
            if (intersects(items_[i].box, region)) drawItem(items_[i], region);
    }
    SDL_RenderSetClipRect(renderer_, nullptr);
    // damage() reads only the id, the box and the digest of these copies. Do not follow their
    // object pointers, as the objects may be gone by the next frame.
    drawn_.clear();
    for (const DrawItem& item : items_) drawn_[item.id] = item;
    drawnValid_ = true;
    drawnW_ = width_;
    drawnH_ = height_;
}

// The last item painted is on top, so the search runs backwards. The first blocking item ends it
// even when it belongs to no control, which is how a backdrop keeps taps from the things below it.
ObjectId SceneRenderer::hitTest(int x, int y) const {
    SDL_Point p{x, y};
    for (auto it = items_.rbegin(); it != items_.rend(); ++it)
        if (it->blocks && SDL_PointInRect(&p, &it->box)) return it->control;
    return 0;
}

void SceneRenderer::drawItem(const DrawItem& item, const SDL_Rect& region) {
    SDL_Rect clip;
    if (!SDL_IntersectRect(&item.box, &region, &clip)) return;
    if (item.object->image) drawImage(item, region);
    if (item.object->chart) paintChart(renderer_, *item.object->chart, item.box, clip, item.opacity, item.turned);
    if (item.object->inputField) drawInput(item, clip);
    if (item.object->label) drawLabel(item, clip);
    // Text and input drawing narrow the clip to their own box, so it is set back to the region
    // before the ring and the next item.
    SDL_RenderSetClipRect(renderer_, &region);
    if (item.keyFocused) {
        // The ring lies inside the box, so repainting the box also removes it. Its width is a
        // sixteenth of the shorter side but at least 2: a 160x48 box gets 3 pixels.
        const int t = std::max(2, std::min(item.box.w, item.box.h) / 16);
        const SDL_Rect& b = item.box;
        for (const SDL_Rect& edge : {SDL_Rect{b.x, b.y, b.w, t}, SDL_Rect{b.x, b.y + b.h - t, b.w, t},
                                     SDL_Rect{b.x, b.y, t, b.h}, SDL_Rect{b.x + b.w - t, b.y, t, b.h}})
            fill(edge, colors_.focusRing, 1.0f);
    }
}

void SceneRenderer::fill(const SDL_Rect& box, Color color, float opacity) {
    auto alpha = static_cast<Uint8>(std::lround(color.a * std::clamp(opacity, 0.0f, 1.0f)));
    // An opaque fill needs no blending, which the software renderer does slowly.
    SDL_SetRenderDrawBlendMode(renderer_, alpha == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer_, color.r, color.g, color.b, alpha);
    SDL_RenderFillRect(renderer_, &box);
}

void SceneRenderer::copy(const Cached& c, const SDL_Rect* src, const SDL_Rect& dst, float opacity) {
    // Colour and turn are baked into the texture: a plain blend is SDL's fast path.
    SDL_SetTextureAlphaMod(c.texture, static_cast<Uint8>(std::lround(255 * std::clamp(opacity, 0.0f, 1.0f))));
    SDL_RenderCopy(renderer_, c.texture, src, &dst);
}

// Tries the named picture first, then a rounded rectangle, then a plain one; a picture that cannot
// be made falls through to the rectangles.
void SceneRenderer::drawImage(const DrawItem& item, const SDL_Rect&) {
    const Image& image = *item.object->image;
    Color color = item.face && item.object->button ? *item.face : image.color;
    if (item.pressed) {
        color.r = static_cast<Uint8>(color.r * kPressedShade);
        color.g = static_cast<Uint8>(color.g * kPressedShade);
        color.b = static_cast<Uint8>(color.b * kPressedShade);
    }
    const SDL_Rect& box = item.box;
    if (box.w <= 0 || box.h <= 0 || color.a == 0) return;
    if (!image.picture.empty() && isKnownPicture(image.picture)) {
        if (const Cached* c = picture(image.picture, box.w, box.h, color, item.turned)) {
            copy(*c, nullptr, box, item.opacity);
            return;
        }
    }
    // The corner is a fraction of the shorter side, capped at half of it: 0.25 on a 100x40 box
    // gives a radius of 10, a 20x20 disc, a middle of 80x40 and two side strips of 10x20.
    int radius = static_cast<int>(std::lround(image.corner * std::min(box.w, box.h)));
    radius = std::min(radius, std::min(box.w, box.h) / 2);
    const Cached* disc = radius >= 1 ? rounded(2 * radius, 2 * radius, radius, color) : nullptr;
    if (!disc) {
        fill(box, color, item.opacity);
        return;
    }
    // Three rectangles and the disc's quarters at the corners: no panel-sized
    // texture is kept.
    const int r = radius;
    // The pieces must not overlap: with a translucent colour the shared pixels would be blended
    // twice and show as darker or denser bands.
    fill(SDL_Rect{box.x + r, box.y, box.w - 2 * r, box.h}, color, item.opacity);
    fill(SDL_Rect{box.x, box.y + r, r, box.h - 2 * r}, color, item.opacity);
    fill(SDL_Rect{box.x + box.w - r, box.y + r, r, box.h - 2 * r}, color, item.opacity);
    for (int corner = 0; corner < 4; ++corner) {
        int right = corner % 2, bottom = corner / 2;
        SDL_Rect src{right * r, bottom * r, r, r};
        SDL_Rect dst{box.x + right * (box.w - r), box.y + bottom * (box.h - r), r, r};
        copy(*disc, &src, dst, item.opacity);
    }
}

void SceneRenderer::drawLabel(const DrawItem& item, const SDL_Rect& clip) {
    const Label& label = *item.object->label;
    const Color color = item.ink ? *item.ink : label.color;
    if (item.text.empty() || color.a == 0) return;
    const SDL_Rect& box = item.box;
    // The size is a fraction of the box height, so text scales with its object; below 4 pixels
    // nothing is drawn.
    int px = static_cast<int>(std::lround(label.size * box.h));
    if (px < 4) return;
    const Cached* c = text(item.text, px, label.bold, box.w, label.align, box.w, box.h, color, item.turned);
    if (!c) return;
    drawnTexts_.push_back({item.id, box, c->w, c->h, c->shown.empty() ? item.text : c->shown});
    int offX = 0;
    if (label.align == Align::Center) offX = (box.w - c->w) / 2;
    if (label.align == Align::Right) offX = box.w - c->w;
    int offY = (box.h - c->h) / 2;
    // The texture is already turned, so only its place is mirrored: a left-aligned text 30 wide in
    // a box of 100 moves from offset 0 to 70.
    if (item.turned) {
        offX = box.w - offX - c->w;
        offY = box.h - offY - c->h;
    }
    SDL_Rect dst{box.x + offX, box.y + offY, c->w, c->h};
    SDL_RenderSetClipRect(renderer_, &clip);
    copy(*c, nullptr, dst, item.opacity);
}

void SceneRenderer::drawInput(const DrawItem& item, const SDL_Rect& clip) {
    const InputField& field = *item.object->inputField;
    const SDL_Rect& box = item.box;
    // The image, if there is one, has already been painted by drawImage(); its colour is used here
    // only to choose a readable ink. The placeholder takes the halfway mix of ink and background.
    Color background = item.object->image ? item.object->image->color : colors_.fieldBackground;
    Color ink = inkFor(background, colors_);
    Color muted{static_cast<Uint8>((ink.r + background.r) / 2), static_cast<Uint8>((ink.g + background.g) / 2),
                static_cast<Uint8>((ink.b + background.b) / 2), 255};
    int pad = std::max(4, box.h / 5);
    int innerW = std::max(0, box.w - 2 * pad);
    int px = std::max(6, static_cast<int>(std::lround(box.h * 0.42f)));
    std::string shown = field.text;
    // The input method's unfinished text is shown after the field's own text but is not stored in
    // it; layout() kept it for this.
    if (item.focused) shown += composition_;
    bool placeholder = shown.empty();
    if (placeholder) shown = field.placeholder;

    SDL_Rect inner{box.x + pad, box.y, innerW, box.h};
    SDL_Rect innerClip;
    if (!SDL_IntersectRect(&inner, &clip, &innerClip)) return;
    SDL_RenderSetClipRect(renderer_, &innerClip);
    int textW = 0;
    if (!shown.empty()) {
        // One line: the end of a long text stays in view, where the caret is.
        if (const Cached* c = text(shown, px, false, 0, Align::Left, 1 << 15, box.h, placeholder ? muted : ink,
                                   item.turned)) {
            // A text 300 wide in an inner width of 200 shows 200 pixels: from 100 on when upright,
            // from 0 when turned.
            textW = std::min(c->w, innerW);
            // The end of the text, which a turned texture holds at its left.
            SDL_Rect src{item.turned ? 0 : std::max(0, c->w - innerW), 0, textW, c->h};
            int offX = 0, offY = (box.h - c->h) / 2;
            if (item.turned) {
                offX = innerW - textW;
                offY = box.h - offY - c->h;
            }
            SDL_Rect dst{inner.x + offX, box.y + offY, textW, c->h};
            copy(*c, &src, dst, item.opacity);
        }
    }
    if (item.focused) {
        int caretX = placeholder ? 0 : textW;
        int caretH = std::max(2, px);
        // The caret follows the text but stays in view: with an inner width of 200 filled by text
        // it stands at 198. For a turned field it is mirrored within the inner box.
        SDL_Rect caret{inner.x + std::min(caretX, std::max(0, innerW - 2)), box.y + (box.h - caretH) / 2,
                       std::max(2, box.h / 24), caretH};
        if (item.turned) caret.x = inner.x + innerW - (caret.x - inner.x) - caret.w;
        fill(caret, colors_.caret, item.opacity);
    }
}

// Moves the entry to the front of ages_, so the back is the least recently used. splice() keeps
// list iterators valid, so the one stored in the entry still fits.
const SceneRenderer::Cached* SceneRenderer::find(const std::string& key) {
    auto it = textures_.find(key);
    if (it == textures_.end()) return nullptr;
    ages_.splice(ages_.begin(), ages_, it->second.age);
    return &it->second;
}

// Takes ownership of the surface and frees it on each path; a null surface gives nullptr and
// caches nothing. Call it only after find() has missed for the same key, or ages_ would hold the
// key twice. The returned pointer lasts until a later call evicts the entry, so use it before
// asking for another texture.
const SceneRenderer::Cached* SceneRenderer::remember(std::string key, SDL_Surface* surface, Color tint, bool turned) {
    if (!surface) return nullptr;
    SurfacePtr owned(surface->format->format == SDL_PIXELFORMAT_ARGB8888
                         ? surface
                         : SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0));
    if (owned.get() != surface) SDL_FreeSurface(surface);
    if (!owned) return nullptr;
    bake(*owned, tint, turned);
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer_, owned.get());
    if (!texture) return nullptr;
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    const std::size_t bytes = static_cast<std::size_t>(owned->w) * owned->h * 4;
    // Evicts the oldest entries until both the count and the bytes fit. It stops when none are
    // left, so a texture larger than the whole byte limit is still kept, alone.
    while ((textures_.size() >= kMaxTextures || textureBytes_ + bytes > kMaxTextureBytes) && !ages_.empty()) {
        auto old = textures_.find(ages_.back());
        textureBytes_ -= static_cast<std::size_t>(old->second.w) * old->second.h * 4;
        SDL_DestroyTexture(old->second.texture);
        textures_.erase(old);
        ages_.pop_back();
    }
    textureBytes_ += bytes;
    ages_.push_front(key);
    lastKey_ = key;
    Cached c{texture, owned->w, owned->h, ages_.begin(), {}};
    return &textures_.emplace(std::move(key), c).first->second;
}

// Tint and turn are baked into the pixels, so each combination is a texture of its own. Opacity is
// applied when copying and stays out of the key.
std::string SceneRenderer::lookKey(Color tint, bool turned) {
    return ":" + std::to_string(tint.r) + "," + std::to_string(tint.g) + "," + std::to_string(tint.b) + "," +
           std::to_string(tint.a) + (turned ? ":t" : ":u");
}

const SceneRenderer::Cached* SceneRenderer::picture(const std::string& name, int w, int h, Color tint, bool turned) {
    PictureRaster raster;
    // Done before the key is built, so an untinted picture shares one texture among tints that
    // differ only in red, green or blue. The tint's alpha still counts.
    if (!isTintablePicture(name)) tint = Color{255, 255, 255, tint.a};
    std::string key = "p:" + name + ":" + std::to_string(w) + "x" + std::to_string(h) + lookKey(tint, turned);
    if (const Cached* c = find(key)) return c;
    if (!rasterPicture(name, w, h, raster)) return nullptr;
    return remember(std::move(key), surfaceFrom(raster), tint, turned);
}

// Needs no turned variant, because the shape looks the same after half a turn.
const SceneRenderer::Cached* SceneRenderer::rounded(int w, int h, int radius, Color tint) {
    std::string key = "r:" + std::to_string(w) + "x" + std::to_string(h) + ":" + std::to_string(radius) +
                      lookKey(tint, false);
    if (const Cached* c = find(key)) return c;
    PictureRaster raster;
    rasterRoundedRect(w, h, static_cast<float>(radius), raster);
    return remember(std::move(key), surfaceFrom(raster), tint, false);
}

const SceneRenderer::Cached* SceneRenderer::text(const std::string& str, int px, bool bold, int wrap, Align align,
                                                 int maxW, int maxH, Color tint, bool turned) {
    // The text comes last because it may contain any character, including the separators. Size,
    // wrap and limits are part of the key since they affect the fitted result.
    std::string key = "t:" + std::to_string(px) + ":" + (bold ? "b" : "r") + ":" + std::to_string(wrap) + ":" +
                      std::to_string(static_cast<int>(align)) + ":" + std::to_string(maxW) + "x" +
                      std::to_string(maxH) + lookKey(tint, turned) + ":" + str;
    if (const Cached* c = find(key)) return c;
    const SDL_Color white{255, 255, 255, 255};
    SDL_Surface* s = nullptr;
    if (str.find('\n') == std::string::npos || wrap <= 0) {
        // One line: the size that fits the box, down to a legible minimum,
        // then the end cut off behind an ellipsis.
        TextFit fit = fitLine(fonts_, str, px, bold, maxW, maxH);
        if (TTF_Font* font = fonts_.font(fit.px, bold); font && !fit.text.empty())
            s = TTF_RenderUTF8_Blended(font, fit.text.c_str(), white);
        // With no font or an empty fit the surface is null, so nothing is cached and the next call
        // tries again. Otherwise lastKey_, set by remember(), leads to the new entry, where the
        // text as actually shown is noted for drawnTexts_.
        const Cached* c = remember(std::move(key), s, tint, turned);
        if (c) textures_.find(lastKey_)->second.shown = fit.text;
        return c;
    } else {
        // Lines the text breaks itself: each set as a paragraph, smaller until it fits.
        auto render = [&](int size) -> SDL_Surface* {
            TTF_Font* font = fonts_.font(size, bold);
            if (!font) return nullptr;
            // The font object is shared by all texts of this size and weight, so the alignment is
            // set before each rendering.
            TTF_SetFontWrappedAlign(font, align == Align::Left     ? TTF_WRAPPED_ALIGN_LEFT
                                          : align == Align::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                                  : TTF_WRAPPED_ALIGN_CENTER);
            return TTF_RenderUTF8_Blended_Wrapped(font, str.c_str(), white, static_cast<Uint32>(std::max(wrap, 1)));
        };
        s = render(px);
        for (int attempt = 0; s && attempt < 3 && (s->w > maxW || s->h > maxH) && px > kMinLegiblePx; ++attempt) {
            // Shrinks by the tighter of the two ratios: 250 wide for a limit of 200 takes 20 px to
            // 16. The cap of 0.95 makes each attempt a real step when the excess is tiny. A text
            // still too large after three attempts is used as it is and cut by the clip in
            // drawLabel().
            float f = std::min(static_cast<float>(maxW) / s->w, static_cast<float>(maxH) / s->h);
            px = std::max(kMinLegiblePx, static_cast<int>(px * std::min(f, 0.95f)));
            SDL_FreeSurface(s);
            s = render(px);
        }
    }
    return remember(std::move(key), s, tint, turned);
}

// The headless driver's screenshots: one software renderer kept for the size.
bool renderSceneToRgb(Engine& engine, int w, int h, RgbImage& out) {
    struct Offscreen {
        int w = 0, h = 0;
        SDL_Surface* surface = nullptr;
        SDL_Renderer* renderer = nullptr;
        std::unique_ptr<SceneRenderer> scene;
        void release() {
            // The order matters: the scene destroys its textures through the renderer, and the
            // software renderer draws into the surface, so each goes before what it depends on.
            scene.reset();
            if (renderer) SDL_DestroyRenderer(renderer);
            if (surface) SDL_FreeSurface(surface);
            renderer = nullptr;
            surface = nullptr;
        }
        ~Offscreen() { release(); }
    };
    static Offscreen off;
    static bool reported = false;
    if (w <= 0 || h <= 0) return false;
    // A failed setup leaves no scene behind, so the next call tries again even for the same size.
    if (off.w != w || off.h != h || !off.scene) {
        off.release();
        off.surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGB888);
        off.renderer = off.surface ? SDL_CreateSoftwareRenderer(off.surface) : nullptr;
        if (!off.renderer) {
            if (!reported) std::fprintf(stderr, "tockwise: renderer: cannot set up: %s\n", SDL_GetError());
            reported = true;
            off.release();
            return false;
        }
        off.scene = std::make_unique<SceneRenderer>(off.renderer);
        off.w = w;
        off.h = h;
    }
    if (!off.scene->fontsReady()) {
        if (!reported) std::fprintf(stderr, "tockwise: renderer: no font; screenshots show no text\n");
        reported = true;
    }
    off.scene->layout(engine, w, h, DrawState{});
    // Always paints the whole target, with nothing pressed or focused, so the picture does not
    // depend on earlier calls; the kept scene serves to reuse its textures and fonts.
    off.scene->draw(off.scene->damage(true));
    out.width = w;
    out.height = h;
    // Three bytes per pixel with no padding between rows, which the pitch of w * 3 below relies
    // on.
    out.pixels.assign(static_cast<std::size_t>(w) * h * 3, 0);
    return SDL_RenderReadPixels(off.renderer, nullptr, SDL_PIXELFORMAT_RGB24, out.pixels.data(), w * 3) == 0;
}

}  // namespace tw
