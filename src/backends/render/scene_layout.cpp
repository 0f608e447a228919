/*
 * Flattens the object tree into a list of items by a depth-first walk, parents before children,
 * which makes list order paint order. The walk hands down an unscaled parent rectangle and, apart
 * from it, a transform, opacity, turn count and ink; only an item's final box is put through the
 * transform and rounded to pixels. Each item ends with a digest of what it shows, so that a later
 * frame can be compared with it. Hit testing reads the same list backwards.
 */
#include "backends/render/scene_layout.h"

#include <algorithm>
#include <cmath>

namespace tw {

namespace {

// Applied to a disabled button's own item and handed down to its children; a disabled button
// inside another gets it twice, about 0.2.
constexpr float kDisabledOpacity = 0.45f;

// screen = k * layout + t per axis; k is negative inside an odd number of turns.
struct Transform {
    float kx = 1, ky = 1, tx = 0, ty = 0;
};

struct FRect {
    float x, y, w, h;
};

// Xors in each byte and then multiplies, so the order of the calls matters. The generic add hashes
// raw bytes and suits only types without padding or pointers. Strings put their length first, so
// "ab" then "c" is fed differently from "a" then "bc".
class Digest {
public:
    template <class T>
    Digest& add(const T& v) {
        return bytes(&v, sizeof v);
    }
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

// Rounds the edges, not the width, so neighbours that share an edge leave no gap: x 10.4 with w
// 10.4 gives 10 to 21, and a box starting at 20.8 also begins at 21.
SDL_Rect toPixels(const FRect& r) {
    int x0 = static_cast<int>(std::lround(r.x)), y0 = static_cast<int>(std::lround(r.y));
    int x1 = static_cast<int>(std::lround(r.x + r.w)), y1 = static_cast<int>(std::lround(r.y + r.h));
    return SDL_Rect{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

// A negative k swaps the edges, hence min and fabs: with k -1 and t 100, x 10 with w 20 maps to 90
// and 70, giving x 70 and w 20.
FRect apply(const Transform& t, const FRect& r) {
    float x0 = t.kx * r.x + t.tx, x1 = t.kx * (r.x + r.w) + t.tx;
    float y0 = t.ky * r.y + t.ty, y1 = t.ky * (r.y + r.h) + t.ty;
    return FRect{std::min(x0, x1), std::min(y0, y1), std::fabs(x1 - x0), std::fabs(y1 - y0)};
}

// UTF-8 continuation bytes have the form 10xxxxxx; any other byte begins a code point.
bool startsCodePoint(char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }

}  // namespace

// Stops at the first byte of code point n + 1, so no character is split: "aéb" with n 2 is cut at
// byte 3. The result is a view into s and lives no longer than its bytes.
std::string_view leadingCodePoints(std::string_view s, std::size_t n, bool& cut) {
    std::size_t seen = 0;
    for (std::size_t i = 0; i < s.size(); ++i)
        if (startsCodePoint(s[i]) && seen++ == n) {
            cut = true;
            return s.substr(0, i);
        }
    cut = false;
    return s;
}

std::string_view trailingCodePoints(std::string_view s, std::size_t n, bool& cut) {
    // The loop counts before it compares and could never match 0.
    if (n == 0) {
        cut = !s.empty();
        return s.substr(s.size());
    }
    std::size_t seen = 0;
    for (std::size_t i = s.size(); i-- > 0;)
        if (startsCodePoint(s[i]) && ++seen == n) {
            cut = i > 0;
            return s.substr(i);
        }
    cut = false;
    return s;
}

std::string_view visibleLabelText(std::string_view text, int w, int h) {
    // A line takes box.w + 1 code points to overflow the box for certain; a
    // text with lines of its own is set at 4 px or more a line.
    const std::size_t perLine = static_cast<std::size_t>(std::max(w, 0)) + 1;
    // A 100x40 box gives 101 code points a line and 11 lines, so a text with line breaks keeps up
    // to 1111.
    const std::size_t lines = static_cast<std::size_t>(std::max(h, 0)) / 4 + 1;
    bool cut = false;
    std::string_view head = leadingCodePoints(text, perLine, cut);
    if (!cut || head.find('\n') == std::string_view::npos) return head;
    return leadingCodePoints(text, perLine * lines, cut);
}

// Hashes the elements behind each vector, since a vector's own bytes hold addresses that differ
// between equal charts.
std::uint64_t chartDigest(const Chart& chart) {
    std::uint64_t h = 1469598103934665603ull;
    auto mix = [&h](const void* p, std::size_t n) {
        for (std::size_t i = 0; i < n; ++i) h = (h ^ static_cast<const unsigned char*>(p)[i]) * 1099511628211ull;
    };
    auto add = [&mix](const auto& v) { mix(&v, sizeof v); };
    add(chart.background), add(chart.markColor), add(chart.baseline), add(chart.axisColor);
    add(chart.bars.size());
    for (const Chart::Bar& b : chart.bars) add(b.x), add(b.w), add(b.y0), add(b.y1), add(b.color);
    for (const Chart::Line& l : chart.lines) {
        add(l.color), add(l.points.size());
        mix(l.points.data(), l.points.size() * sizeof(float));
    }
    add(chart.marks.size());
    mix(chart.marks.data(), chart.marks.size() * sizeof(float));
    return h;
}

// The size shared by a label's sizeGroup is not in here; SceneRenderer::layout mixes it in
// afterwards. changedFigures also calls this on a copy holding the old text, to learn whether only
// the text differs, so a new field that affects pixels must be added here.
std::uint64_t itemDigest(const DrawItem& item) {
    const Object& o = *item.object;
    Digest d;
    d.add(item.box.x).add(item.box.y).add(item.box.w).add(item.box.h);
    d.add(item.turned).add(item.opacity).add(item.pressed).add(item.focused).add(item.keyFocused);
    if (o.image) d.add(o.image->color).add(o.image->picture).add(o.image->corner);
    if (o.chart) d.add(chartDigest(*o.chart));
    d.add(item.face.has_value())
        .add(item.face.value_or(Color{}))
        .add(item.ink.has_value())
        .add(item.ink.value_or(Color{}));
    if (o.label)
        d.add(item.text)
            .add(o.label->color)
            .add(o.label->size)
            .add(o.label->align)
            .add(o.label->bold)
            .add(o.label->wraps);
    if (o.inputField)
        d.add(item.fieldText).add(item.placeholder).add(item.caretAt).add(item.selectionStart).add(item.selectionEnd);
    return d.value();
}

std::vector<DrawItem> layoutScene(Engine& engine, int w, int h, const DrawState& state) {
    std::vector<DrawItem> items;
    items.reserve(96);  // a game screen's items, without a string of moves as the vector grows

    struct Walker {
        std::vector<DrawItem>& items;
        const DrawState& state;
        // An inactive object drops its whole subtree. Everything but the parent rectangle is
        // passed by value, so changes made here reach the children but not the siblings.
        void visit(const Object& o, const FRect& parent, Transform t, float opacity, int turns,
                   std::optional<Color> ink) {
            if (!o.activeSelf()) return;
            FRect r{parent.x + o.rect.x * parent.w, parent.y + o.rect.y * parent.h, o.rect.w * parent.w,
                    o.rect.h * parent.h};
            float cx = r.x + r.w / 2, cy = r.y + r.h / 2;
            if (o.scale.x != 1 || o.scale.y != 1) {
                // Scales about the object's centre, and needs kx from before it is scaled below.
                // With centre 50 and scale 0.5, t grows by 25 and x 30 lands on 40.
                t.tx += t.kx * (1 - o.scale.x) * cx;
                t.ty += t.ky * (1 - o.scale.y) * cy;
                t.kx *= o.scale.x;
                t.ky *= o.scale.y;
            }
            if (o.turned) {
                // A half turn maps x to 2 * cx - x: about centre 50, 30 becomes 70.
                t.tx += t.kx * 2 * cx;
                t.ty += t.ky * 2 * cy;
                t.kx = -t.kx;
                t.ky = -t.ky;
                ++turns;
            }
            bool disabled = o.button && !o.button->interactable;
            std::optional<Color> face;
            if (o.button) {
                const auto& look = o.button->interactable ? o.button->live : o.button->idle;
                if (look) {
                    face = look->face;
                    ink = look->ink;
                }
                if (disabled && o.button->idle) disabled = false;  // shown plainly, not faded
            }
            // An object that draws nothing gets no item, but its children are still visited.
            if (drawsSomething(o) && r.w > 0 && r.h > 0) {
                DrawItem item;
                item.id = o.id();
                item.object = &o;
                item.box = toPixels(apply(t, r));
                item.turned = turns % 2 == 1;
                item.opacity = opacity * (disabled ? kDisabledOpacity : 1.0f);
                item.pressed = o.button &&
                               std::find(state.pressed.begin(), state.pressed.end(), o.id()) != state.pressed.end();
                item.disabled = disabled;
                item.focused = o.inputField && state.focused == o.id();
                item.keyFocused = state.keyFocus == o.id();
                item.face = face;
                item.ink = ink;
                if (o.label) {
                    if (o.drawnLabelText) item.text = visibleLabelText(o.drawnLabelText(), item.box.w, item.box.h);
                    else if (o.label->wraps) {
                        // Lines of its own make: as much as that many full lines hold.
                        bool cut = false;
                        const std::size_t room = (static_cast<std::size_t>(std::max(item.box.w, 0)) + 1) *
                                                 (static_cast<std::size_t>(std::max(item.box.h, 0)) / 4 + 1);
                        item.text = leadingCodePoints(o.label->text, room, cut);
                    } else item.text = visibleLabelText(o.label->text, item.box.w, item.box.h);
                }
                if (o.inputField) {
                    // The caret is at the end: no more than the box's width in
                    // code points from there can show.
                    bool cut = false;
                    // toPixels never gives a negative width, so the cast cannot wrap to a huge
                    // count.
                    const std::size_t room = static_cast<std::size_t>(item.box.w) + 1;
                    std::string shown(trailingCodePoints(o.inputField->text, room, cut));
                    if (item.focused) shown += state.composition;
                    // This overwrites cut, so a front lost in the first trim is not reported: with
                    // room 4, "abcdef" is already "cdef" here and cut is false. The comparisons
                    // with the full text below catch that, as caret and selection offsets count
                    // from its start.
                    item.fieldText = trailingCodePoints(shown, room, cut);
                    item.placeholder = item.fieldText.empty();
                    if (item.placeholder) item.fieldText = visibleLabelText(o.inputField->placeholder, item.box.w, 1);
                    // A caret inside the text is drawn where it is while the whole text shows.
                    if (item.focused && !cut && !item.placeholder && state.composition.empty() &&
                        item.fieldText == o.inputField->text && state.caret < item.fieldText.size()) {
                        item.caretAt = state.caret;
                    }
                    if (item.focused && !cut && !item.placeholder && state.composition.empty() &&
                        item.fieldText == o.inputField->text && state.selectionEnd <= item.fieldText.size()) {
                        item.selectionStart = state.selectionStart;
                        item.selectionEnd = state.selectionEnd;
                    }
                }
                item.blocks = o.button || o.inputField || (o.image && o.image->color.a > 0);
                // The nearest control wins, starting with the object itself, so a caption inside a
                // button leads to the button.
                for (const Object* up = &o; up && !item.control; up = up->parent())
                    if (up->button || up->inputField) item.control = up->id();
                // Must come after every field the digest reads has been set.
                item.digest = itemDigest(item);
                items.push_back(std::move(item));
            }
            // Done after the item is stored, whose opacity already has the factor.
            if (disabled) opacity *= kDisabledOpacity;
            for (const auto& child : o.children()) visit(*child, r, t, opacity, turns, ink);
        }
    } walker{items, state};
    FRect whole{0, 0, static_cast<float>(w), static_cast<float>(h)};
    // The root itself is not visited; its children are placed against the full target.
    for (const auto& top : engine.root().children()) walker.visit(*top, whole, Transform{}, 1.0f, 0, std::nullopt);
    return items;
}

// The item must have a label. A line taller than its box gets a negative offset and sticks out
// evenly: 24 in a box of 20 starts 2 above it. Turning mirrors the offsets, so a left-aligned line
// of 40 in a box of 100 moves from 0 to 60.
SDL_Rect linePlace(const DrawItem& item, int w, int h) {
    const SDL_Rect& box = item.box;
    const Align align = item.object->label->align;
    int offX = 0;
    if (align == Align::Center) offX = (box.w - w) / 2;
    if (align == Align::Right) offX = box.w - w;
    int offY = (box.h - h) / 2;
    if (item.turned) {
        offX = box.w - offX - w;
        offY = box.h - offY - h;
    }
    return {box.x + offX, box.y + offY, w, h};
}

int cornerRadius(const Image& image, const SDL_Rect& box) {
    int radius = static_cast<int>(std::lround(image.corner * std::min(box.w, box.h)));
    return std::min(radius, std::min(box.w, box.h) / 2);
}

ObjectId hitTest(const std::vector<DrawItem>& items, int x, int y) {
    SDL_Point p{x, y};
    // The last painted item is on top. A blocking item without a control returns 0 and ends the
    // search, so nothing beneath it is reached.
    for (auto it = items.rbegin(); it != items.rend(); ++it)
        if (it->blocks && SDL_PointInRect(&p, &it->box)) return it->control;
    return 0;
}

}  // namespace tw
