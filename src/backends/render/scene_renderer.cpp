#include "backends/render/scene_renderer.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>

#include "backends/render/bidi_runs.h"
#include "backends/render/chart_paint.h"
#include "backends/render/damage_regions.h"
#include "backends/render/glyph_line.h"
#include "backends/render/rounded_rect.h"
#include "backends/render/shaped_line.h"
#include "backends/render/ttf_measure.h"

namespace tw {

namespace {

constexpr float kPressedShade = 0.78f;

bool intersects(const SDL_Rect& a, const SDL_Rect& b) {
    SDL_Rect out;
    return SDL_IntersectRect(&a, &b, &out) == SDL_TRUE;
}


// True when the item paints every pixel of the region in an opaque colour: a
// plain rectangle over all of it, or a rounded one whose corners the region
// misses (a clock's digits inside their button).
bool coversOpaquely(const DrawItem& item, const SDL_Rect& region) {
    const Object& o = *item.object;
    if (!o.image || !o.image->picture.empty()) return false;
    const Color color = item.face && o.button ? *item.face : o.image->color;
    if (color.a != 255 || item.opacity < 1 || item.pressed) return false;
    const SDL_Rect& b = item.box;
    SDL_Rect both;
    if (!SDL_IntersectRect(&b, &region, &both) || both.x != region.x || both.y != region.y || both.w != region.w ||
        both.h != region.h)
        return false;
    const int r = cornerRadius(*o.image, b);
    if (r < 1) return true;
    return (region.x >= b.x + r && region.x + region.w <= b.x + b.w - r) ||
           (region.y >= b.y + r && region.y + region.h <= b.y + b.h - r);
}

// A texture to draw, or nullptr where SDL failed (the failure is cached too).
const TextureCache::Entry* drawable(const TextureCache::Entry* c) { return c && c->texture ? c : nullptr; }

// Dark text on light backgrounds, light text on dark ones.
Color inkFor(Color background, const SceneColors& colors) {
    int luma = (background.r * 299 + background.g * 587 + background.b * 114) / 1000;
    return luma > 140 ? colors.darkInk : colors.lightInk;
}

}  // namespace

SceneRenderer::SceneRenderer(SDL_Renderer* renderer, const PictureSource& pictures, SceneColors colors,
                             SDL_Surface* target)
    : renderer_(renderer),
      target_(target && target->format->BytesPerPixel == 4 ? target : nullptr),
      pictures_(pictures),
      colors_(colors),
      cache_(renderer) {
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

SceneRenderer::~SceneRenderer() = default;

void SceneRenderer::layout(Engine& engine, int w, int h, const DrawState& state) {
    width_ = w;
    height_ = h;
    items_ = layoutScene(engine, w, h, state);
    // A group's size is the smallest its members fit at; a member whose
    // text did not change is drawn again when that size does.
    groupPx_.clear();
    for (const DrawItem& item : items_) {
        const Label* label = item.object && item.object->label ? &*item.object->label : nullptr;
        if (!label || label->sizeGroup.empty() || item.text.empty()) continue;
        const int px = static_cast<int>(std::lround(label->size * item.box.h));
        const int fit = fitLine(fonts_, item.text, px, label->bold, item.box.w, item.box.h).px;
        auto [at, fresh] = groupPx_.emplace(label->sizeGroup, fit);
        if (!fresh) at->second = std::min(at->second, fit);
    }
    if (groupPx_.empty()) return;
    for (DrawItem& item : items_)
        if (item.object && item.object->label && !item.object->label->sizeGroup.empty())
            if (auto at = groupPx_.find(item.object->label->sizeGroup); at != groupPx_.end())
                item.digest = (item.digest ^ static_cast<std::uint64_t>(at->second)) * 1099511628211ull;
}

std::vector<SDL_Rect> SceneRenderer::damage(bool all) {
    if (all || !drawnValid_ || drawnW_ != width_ || drawnH_ != height_) return {SDL_Rect{0, 0, width_, height_}};
    return damageRegions(items_, drawn_, width_, height_,
                         [this](const DrawItem& now, const DrawItem& before) { return changedFigures(now, before); });
}

void SceneRenderer::draw(const std::vector<SDL_Rect>& regions) {
    drawnTexts_.clear();
    const bool whole = regions.size() == 1 && regions[0].x <= 0 && regions[0].y <= 0 &&
                       regions[0].x + regions[0].w >= width_ && regions[0].y + regions[0].h >= height_;
    if (whole) cache_.startWholeDraw();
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
        if (first == 0 && !(items_.size() && coversOpaquely(items_[0], region))) fill(region, colors_.clear, 1.0f);
        for (std::size_t i = first; i < items_.size(); ++i)
            if (intersects(items_[i].box, region)) drawItem(items_[i], region);
    }
    SDL_RenderSetClipRect(renderer_, nullptr);
    if (whole) cache_.dropWhatWholeDrawLeft();
    drawn_.clear();
    for (const DrawItem& item : items_) drawn_[item.id] = item;
    drawnValid_ = true;
    drawnW_ = width_;
    drawnH_ = height_;
}

namespace {
// The stretches, from the line's left, that the bytes [from, to) of `text`
// cover as drawn: one per directional run they touch (a selection over
// both directions is more than one piece).
std::vector<std::pair<int, int>> selectionSpans(TTF_Font* font, const std::string& text, std::size_t from,
                                                std::size_t to) {
    std::vector<std::pair<int, int>> spans;
    const VisualLine line = visualRuns(text);
    int runLeft = 0;
    for (const TextRun& run : line.runs) {
        int w = 0, h = 0;
        if (!measureLine(font, std::string_view(text).substr(run.begin, run.end - run.begin), w, h)) w = 0;
        const std::size_t a = std::max(from, run.begin), b = std::min(to, run.end);
        if (a < b) {
            // An edge inside the run is where the caret stands there; the
            // run's first byte is its leading edge (its right when it reads
            // right to left).
            auto edge = [&](std::size_t byte) {
                if (byte == run.begin) return run.rtl ? runLeft + w : runLeft;
                return caretX(font, text, byte);
            };
            const int xa = edge(a), xb = edge(b);
            spans.emplace_back(std::min(xa, xb), std::max(xa, xb));
        }
        runLeft += w;
    }
    return spans;
}
// A field's text wider than the field, with the caret inside it: the view
// over the whole line is scrolled to keep the caret in its middle. How far
// from the line's left the view starts; nothing when the line fits, the
// caret is at the end (the end then shows), or the text is too long to set
// whole.
constexpr std::size_t kScrolledFieldBytes = 1024;
std::optional<int> fieldScroll(TTF_Font* font, const std::string& text, std::size_t caretAt, int innerW, int& lineW) {
    int h = 0;
    if (!font || caretAt >= text.size() || text.size() > kScrolledFieldBytes || !measureLine(font, text, lineW, h) ||
        lineW <= innerW)
        return std::nullopt;
    return std::clamp(caretX(font, text, caretAt) - innerW / 2, 0, lineW - innerW);
}
}  // namespace

ObjectId SceneRenderer::hitTest(int x, int y) const { return tw::hitTest(items_, x, y); }

void SceneRenderer::drawItem(const DrawItem& item, const SDL_Rect& region) {
    SDL_Rect clip;
    if (!SDL_IntersectRect(&item.box, &region, &clip)) return;
    if (item.object->image) drawImage(item, region);
    if (item.object->chart) paintChart(renderer_, *item.object->chart, item.box, clip, item.opacity, item.turned);
    if (item.object->inputField) drawInput(item, clip);
    if (item.object->label) drawLabel(item, clip);
    SDL_RenderSetClipRect(renderer_, &region);
    if (item.keyFocused) {
        const int t = std::max(2, std::min(item.box.w, item.box.h) / 16);
        const SDL_Rect& b = item.box;
        for (const SDL_Rect& edge : {SDL_Rect{b.x, b.y, b.w, t}, SDL_Rect{b.x, b.y + b.h - t, b.w, t},
                                     SDL_Rect{b.x, b.y, t, b.h}, SDL_Rect{b.x + b.w - t, b.y, t, b.h}})
            fill(edge, colors_.focusRing, 1.0f);
    }
}

void SceneRenderer::fill(const SDL_Rect& box, Color color, float opacity) {
    // SDL draws an empty rectangle as a 1-px line (a seam through a faded round button).
    if (box.w <= 0 || box.h <= 0) return;
    auto alpha = static_cast<Uint8>(std::lround(color.a * std::clamp(opacity, 0.0f, 1.0f)));
    if (alpha == 255 && target_) {
        fillOpaque(box, color);
        return;
    }
    // An opaque fill needs no blending, which the software renderer does slowly.
    SDL_SetRenderDrawBlendMode(renderer_, alpha == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer_, color.r, color.g, color.b, alpha);
    SDL_RenderFillRect(renderer_, &box);
}

void SceneRenderer::fillOpaque(const SDL_Rect& box, Color color) {
    SDL_Rect area{0, 0, target_->w, target_->h}, clip{}, part;
    if (SDL_RenderIsClipEnabled(renderer_)) {
        SDL_RenderGetClipRect(renderer_, &clip);
        if (!SDL_IntersectRect(&area, &clip, &area)) return;
    }
    if (!SDL_IntersectRect(&box, &area, &part)) return;
    SDL_RenderFlush(renderer_);  // what SDL still holds goes first
    const Uint32 pixel = SDL_MapRGBA(target_->format, color.r, color.g, color.b, 255);
    if (SDL_MUSTLOCK(target_) && SDL_LockSurface(target_) != 0) return;
    for (int y = part.y; y < part.y + part.h; ++y) {
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(target_->pixels) + y * target_->pitch);
        std::fill_n(row + part.x, part.w, pixel);
    }
    if (SDL_MUSTLOCK(target_)) SDL_UnlockSurface(target_);
}

void SceneRenderer::copy(const TextureCache::Entry& c, const SDL_Rect* src, const SDL_Rect& dst, float opacity) {
    // Colour and turn are baked into the texture: a plain blend is SDL's fast path.
    SDL_SetTextureAlphaMod(c.texture, static_cast<Uint8>(std::lround(255 * std::clamp(opacity, 0.0f, 1.0f))));
    SDL_RenderCopy(renderer_, c.texture, src, &dst);
}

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
    if (!image.picture.empty() && pictures_.knows(image.picture)) {
        if (const TextureCache::Entry* c = picture(image.picture, box.w, box.h, color, item.turned)) {
            copy(*c, nullptr, box, item.opacity);
            return;
        }
    }
    const int radius = cornerRadius(image, box);
    const TextureCache::Entry* disc = radius >= 1 ? rounded(2 * radius, 2 * radius, radius, color) : nullptr;
    if (!disc) {
        fill(box, color, item.opacity);
        return;
    }
    // Three rectangles and the disc's quarters at the corners: no panel-sized
    // texture is kept.
    const int r = radius;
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
    int px = static_cast<int>(std::lround(label.size * box.h));
    if (!label.sizeGroup.empty())
        if (auto at = groupPx_.find(label.sizeGroup); at != groupPx_.end()) px = std::min(px, at->second);
    if (px < 4) return;
    if (drawGlyphLine(item, clip)) return;
    inkDrawn_.erase(item.id);  // drawn whole: its ink is not known
    const TextureCache::Entry* c =
        text(item.text, px, label.bold, box.w, label.align, box.w, box.h, color, item.turned, label.wraps);
    if (!c) return;
    drawnTexts_.push_back({item.id, box, c->w, c->h, c->shown.empty() ? item.text : c->shown, c->px});
    const SDL_Rect dst = linePlace(item, c->w, c->h);
    SDL_RenderSetClipRect(renderer_, &clip);
    copy(*c, nullptr, dst, item.opacity);
}

bool SceneRenderer::planGlyphLine(const DrawItem& item, GlyphPlan& plan) {
    plan = {};
    if (!item.object->label || item.object->label->wraps || !item.object->label->sizeGroup.empty() ||
        !isGlyphLine(item.text))
        return false;
    const Label& label = *item.object->label;
    const Color color = item.ink ? *item.ink : label.color;
    const SDL_Rect& box = item.box;
    const int px = static_cast<int>(std::lround(label.size * box.h));
    if (color.a == 0 || px < 4) return false;
    const TextFit fit = fitLine(fonts_, item.text, px, label.bold, box.w, box.h);
    if (fit.text != item.text) return false;
    GlyphLine line;
    if (!layoutGlyphLine(fonts_.font(fit.px, label.bold), item.text, line)) return false;
    plan.lineW = line.w;
    plan.lineH = line.h;
    // Where drawLabel puts a whole line of this size; a turned line is the
    // whole line turned, so each glyph goes to the mirrored place.
    const SDL_Rect whole = linePlace(item, line.w, line.h);
    for (const GlyphLine::Placed& g : line.glyphs) {
        const TextureCache::Entry* c = glyph(g.c, fit.px, label.bold, color, item.turned);
        if (!c) return false;
        int x = g.x + c->inkX, y = g.y + c->inkY;
        if (item.turned) {
            x = line.w - x - c->w;
            y = line.h - y - c->h;
        }
        const SDL_Rect at{whole.x + x, whole.y + y, c->w, c->h};
        plan.glyphs.emplace_back(c, at);
        SDL_Rect shown;
        if (SDL_IntersectRect(&at, &box, &shown)) {
            if (plan.ink.w > 0) SDL_UnionRect(&plan.ink, &shown, &plan.ink);
            else plan.ink = shown;
        }
    }
    return true;
}

bool SceneRenderer::drawGlyphLine(const DrawItem& item, const SDL_Rect& clip) {
    GlyphPlan plan;
    if (!planGlyphLine(item, plan)) return false;
    drawnTexts_.push_back({item.id, item.box, plan.lineW, plan.lineH, item.text,
                           static_cast<int>(std::lround(item.object->label->size * item.box.h))});
    SDL_RenderSetClipRect(renderer_, &clip);
    for (const auto& [c, at] : plan.glyphs) copy(*c, nullptr, at, item.opacity);
    inkDrawn_[item.id] = {item.box, item.text, plan.ink};
    return true;
}

std::optional<SDL_Rect> SceneRenderer::changedFigures(const DrawItem& now, const DrawItem& before) {
    // Only a clock's figures changed, the old ones were drawn glyph by glyph
    // in this same box and so are the new: the pixels that change lie in the
    // old ink and the new.
    if (!now.object->label || !SDL_RectEquals(&now.box, &before.box)) return std::nullopt;
    auto drawn = inkDrawn_.find(now.id);
    if (drawn == inkDrawn_.end() || drawn->second.text != before.text ||
        !SDL_RectEquals(&drawn->second.box, &before.box))
        return std::nullopt;
    DrawItem sameButText = now;
    sameButText.text = before.text;
    if (itemDigest(sameButText) != before.digest) return std::nullopt;
    GlyphPlan plan;
    if (!planGlyphLine(now, plan)) return std::nullopt;
    SDL_Rect both = drawn->second.ink;
    if (both.w <= 0) both = plan.ink;
    else if (plan.ink.w > 0) SDL_UnionRect(&both, &plan.ink, &both);
    return both;
}

namespace {
// The smallest rectangle holding every pixel that is not fully transparent.
SDL_Rect inkBounds(const SDL_Surface& s) {
    int left = s.w, right = -1, top = s.h, bottom = -1;
    for (int y = 0; y < s.h; ++y) {
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s.pixels) + y * s.pitch);
        for (int x = 0; x < s.w; ++x)
            if (row[x] >> 24) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    }
    return right < 0 ? SDL_Rect{0, 0, 0, 0} : SDL_Rect{left, top, right - left + 1, bottom - top + 1};
}

// The glyph cut to its ink (blending the empty rest is work for nothing);
// `s` is freed. nullptr when there is no ink or SDL fails.
SDL_Surface* cutToInk(SDL_Surface* s, SDL_Rect& ink) {
    ink = {};
    if (!s) return nullptr;
    SDL_Surface* argb =
        s->format->format == SDL_PIXELFORMAT_ARGB8888 ? s : SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
    if (argb != s) SDL_FreeSurface(s);
    if (!argb) return nullptr;
    ink = inkBounds(*argb);
    SDL_Surface* cut = ink.w > 0 ? SDL_CreateRGBSurfaceWithFormat(0, ink.w, ink.h, 32, SDL_PIXELFORMAT_ARGB8888)
                                 : nullptr;
    if (cut) {
        SDL_SetSurfaceBlendMode(argb, SDL_BLENDMODE_NONE);
        SDL_BlitSurface(argb, &ink, cut, nullptr);
    }
    SDL_FreeSurface(argb);
    return cut;
}
}  // namespace

const TextureCache::Entry* SceneRenderer::glyph(char c, int px, bool bold, Color tint, bool turned) {
    std::string key = "g:" + std::to_string(px) + (bold ? ":b" : ":r") + TextureCache::lookKey(tint, turned) + ":" +
                      c;
    if (const TextureCache::Entry* e = cache_.find(key)) return drawable(e);
    TTF_Font* font = fonts_.font(px, bold);
    SDL_Surface* whole =
        font ? TTF_RenderGlyph32_Blended(font, static_cast<Uint32>(c), SDL_Color{tint.r, tint.g, tint.b, tint.a})
             : nullptr;
    SDL_Rect ink;
    SDL_Surface* cut = cutToInk(whole, ink);
    TextureCache::Entry* e = cache_.remember(std::move(key), cut, Color{255, 255, 255, 255}, turned);
    e->inkX = ink.x;
    e->inkY = ink.y;
    return drawable(e);
}

std::optional<std::size_t> SceneRenderer::fieldOffsetAt(ObjectId field, int x) {
    for (const DrawItem& item : items_) {
        if (item.id != field || !item.object || !item.object->inputField) continue;
        const std::string& text = item.fieldText;
        if (item.placeholder || text != item.object->inputField->text || text.size() > 1024) return std::nullopt;
        const int pad = std::max(4, item.box.h / 5);
        const int innerW = std::max(0, item.box.w - 2 * pad);
        const int px = std::max(6, static_cast<int>(std::lround(item.box.h * 0.42f)));
        TTF_Font* font = fonts_.font(px, false);
        int w = 0, h = 0;
        const std::optional<int> scroll = fieldScroll(font, text, item.caretAt, innerW, w);
        if (!scroll && (!font || !measureLine(font, text, w, h) || w > innerW)) return std::nullopt;
        // As drawInput sets it: a right-to-left line against the right edge
        // (or scrolled to the caret), a turned field read from the other side.
        int at = x - (item.box.x + pad);
        if (item.turned) at = innerW - at;
        if (scroll) at += *scroll;
        else if (hasRightToLeft(text) && visualRuns(text).rtl) at -= innerW - w;
        std::vector<std::size_t> offsets = codePointStarts(text);
        offsets.push_back(text.size());
        std::size_t best = 0;
        int bestGap = std::numeric_limits<int>::max();
        for (std::size_t i : offsets) {
            const int gap = std::abs(at - caretX(font, text, i));
            if (gap < bestGap) {
                bestGap = gap;
                best = i;
            }
        }
        return best;
    }
    return std::nullopt;
}

void SceneRenderer::drawInput(const DrawItem& item, const SDL_Rect& clip) {
    const SDL_Rect& box = item.box;
    Color background = item.object->image ? item.object->image->color : colors_.fieldBackground;
    Color ink = inkFor(background, colors_);
    Color muted{static_cast<Uint8>((ink.r + background.r) / 2), static_cast<Uint8>((ink.g + background.g) / 2),
                static_cast<Uint8>((ink.b + background.b) / 2), 255};
    int pad = std::max(4, box.h / 5);
    int innerW = std::max(0, box.w - 2 * pad);
    int px = std::max(6, static_cast<int>(std::lround(box.h * 0.42f)));
    const std::string& shown = item.fieldText;
    const bool placeholder = item.placeholder;
    const bool rightToLeft = !placeholder && hasRightToLeft(shown) && visualRuns(shown).rtl;

    SDL_Rect inner{box.x + pad, box.y, innerW, box.h};
    SDL_Rect innerClip;
    if (!SDL_IntersectRect(&inner, &clip, &innerClip)) return;
    SDL_RenderSetClipRect(renderer_, &innerClip);
    int textW = 0;
    std::optional<int> caretInText;  // the caret's x within the text, when not at its end
    TTF_Font* font = fonts_.font(px, false);
    int lineW = 0;
    const std::optional<int> scroll = placeholder ? std::nullopt
                                                  : fieldScroll(font, shown, item.caretAt, innerW, lineW);
    if (scroll) {
        // The caret inside a line wider than the field: the part around it.
        if (const TextureCache::Entry* c = fieldEnd(shown, px, lineW, ink, item.turned)) {
            textW = innerW;
            caretInText = caretX(font, shown, item.caretAt) - *scroll;
            if (item.selectionEnd > item.selectionStart)
                for (const auto& [x0, x1] : selectionSpans(font, shown, item.selectionStart, item.selectionEnd)) {
                    SDL_Rect sel{inner.x + x0 - *scroll, box.y + (box.h - std::max(2, px)) / 2 - 1, x1 - x0,
                                 std::max(2, px) + 2};
                    if (item.turned) sel.x = inner.x + innerW - (sel.x - inner.x) - sel.w;
                    fill(sel, Color{colors_.caret.r, colors_.caret.g, colors_.caret.b, 90}, item.opacity);
                }
            // A turned texture holds its right at its left.
            SDL_Rect src{item.turned ? std::max(0, c->w - *scroll - innerW) : *scroll, 0, std::min(innerW, c->w),
                         c->h};
            int offY = (box.h - c->h) / 2;
            if (item.turned) offY = box.h - offY - c->h;
            SDL_Rect dst{inner.x, box.y + offY, src.w, c->h};
            copy(*c, &src, dst, item.opacity);
        }
    } else if (!shown.empty()) {
        // One line: the end of a long text stays in view, where the caret is.
        if (const TextureCache::Entry* c = fieldEnd(shown, px, innerW, placeholder ? muted : ink, item.turned)) {
            textW = std::min(c->w, innerW);
            // The whole text in view: the caret and the selection go where
            // they are in it as it reads, right-to-left runs included (a
            // right-to-left line is set against the field's right edge).
            if (font && c->w <= innerW) {
                const int textLeft = rightToLeft ? innerW - textW : 0;
                if (item.caretAt != std::string::npos) caretInText = textLeft + caretX(font, shown, item.caretAt);
                if (item.selectionEnd > item.selectionStart)
                    for (const auto& [x0, x1] : selectionSpans(font, shown, item.selectionStart, item.selectionEnd)) {
                        SDL_Rect sel{inner.x + textLeft + x0, box.y + (box.h - std::max(2, px)) / 2 - 1, x1 - x0,
                                     std::max(2, px) + 2};
                        if (item.turned) sel.x = inner.x + innerW - (sel.x - inner.x) - sel.w;
                        fill(sel, Color{colors_.caret.r, colors_.caret.g, colors_.caret.b, 90}, item.opacity);
                    }
            }
            // Where the text ends (the caret's side) shows: the right of a
            // left-to-right line, the left of a right-to-left one, which is
            // set against the field's right edge. A turned texture holds
            // its right at its left.
            const bool endOnRight = !rightToLeft;
            SDL_Rect src{endOnRight != item.turned ? std::max(0, c->w - innerW) : 0, 0, textW, c->h};
            int offX = rightToLeft ? innerW - textW : 0, offY = (box.h - c->h) / 2;
            if (item.turned) {
                offX = innerW - offX - textW;
                offY = box.h - offY - c->h;
            }
            SDL_Rect dst{inner.x + offX, box.y + offY, textW, c->h};
            copy(*c, &src, dst, item.opacity);
        }
    }
    if (item.focused) {
        const int caretW = std::max(2, box.h / 24);
        int caretX = placeholder   ? 0
                     : caretInText ? *caretInText
                     : rightToLeft ? std::max(0, innerW - textW - caretW)
                                   : textW;
        int caretH = std::max(2, px);
        SDL_Rect caret{inner.x + std::min(caretX, std::max(0, innerW - 2)), box.y + (box.h - caretH) / 2, caretW,
                       caretH};
        if (item.turned) caret.x = inner.x + innerW - (caret.x - inner.x) - caret.w;
        fill(caret, colors_.caret, item.opacity);
    }
}

const TextureCache::Entry* SceneRenderer::fieldEnd(const std::string& shown, int px, int innerW, Color tint,
                                                   bool turned) {
    std::string key = "f:" + std::to_string(px) + ":" + std::to_string(innerW) + TextureCache::lookKey(tint, turned) +
                      ":" + shown;
    if (const TextureCache::Entry* c = cache_.find(key)) return drawable(c);
    TTF_Font* font = fonts_.font(px, false);
    SDL_Surface* s = nullptr;
    if (font) {
        // The shortest end of the text that fills the box: only that is drawn.
        const std::vector<std::size_t> starts = codePointStarts(shown);
        std::size_t lo = 0, hi = starts.size() - 1;  // the end from starts[k] on; k = 0 is all of it
        const std::string_view all(shown);
        int w = 0, h = 0;
        if (hi > 0 && measureLine(font, all, w, h) && w > innerW) {
            // Find the largest k whose end is still at least innerW wide.
            while (lo + 1 < hi) {
                std::size_t mid = (lo + hi) / 2;
                if (measureLine(font, all.substr(starts[mid]), w, h) && w >= innerW) lo = mid;
                else hi = mid;
            }
        }
        s = renderLine(font, all.substr(starts[lo]), SDL_Color{tint.r, tint.g, tint.b, tint.a});
    }
    return drawable(cache_.remember(std::move(key), s, Color{255, 255, 255, 255}, turned));
}

const TextureCache::Entry* SceneRenderer::picture(const std::string& name, int w, int h, Color tint, bool turned) {
    PictureRaster raster;
    if (!pictures_.tintable(name)) tint = Color{255, 255, 255, tint.a};
    std::string key = "p:" + name + ":" + std::to_string(w) + "x" + std::to_string(h) +
                      TextureCache::lookKey(tint, turned);
    if (const TextureCache::Entry* c = cache_.find(key)) return drawable(c);
    if (!pictures_.raster(name, w, h, raster)) return nullptr;
    return drawable(cache_.remember(std::move(key), surfaceFrom(raster), tint, turned));
}

const TextureCache::Entry* SceneRenderer::rounded(int w, int h, int radius, Color tint) {
    std::string key = "r:" + std::to_string(w) + "x" + std::to_string(h) + ":" + std::to_string(radius) +
                      TextureCache::lookKey(tint, false);
    if (const TextureCache::Entry* c = cache_.find(key)) return drawable(c);
    PictureRaster raster;
    rasterRoundedRect(w, h, static_cast<float>(radius), raster);
    return drawable(cache_.remember(std::move(key), surfaceFrom(raster), tint, false));
}

const TextureCache::Entry* SceneRenderer::text(const std::string& str, int px, bool bold, int wrap, Align align,
                                               int maxW, int maxH, Color tint, bool turned, bool wraps) {
    std::string key = "t:" + std::to_string(px) + ":" + (bold ? "b" : "r") + (wraps ? "w" : "") + ":" +
                      std::to_string(wrap) + ":" + std::to_string(static_cast<int>(align)) + ":" +
                      std::to_string(maxW) + "x" + std::to_string(maxH) + TextureCache::lookKey(tint, turned) + ":" +
                      str;
    if (const TextureCache::Entry* c = cache_.find(key)) return drawable(c);
    // Set in its colour by SDL_ttf: no tint pass over the pixels afterwards.
    const SDL_Color ink{tint.r, tint.g, tint.b, tint.a};
    const Color plain{255, 255, 255, 255};
    SDL_Surface* s = nullptr;
    if ((!wraps && str.find('\n') == std::string::npos) || wrap <= 0) {
        // One line: the size that fits the box, down to a legible minimum,
        // then the end cut off behind an ellipsis.
        TextFit fit = fitLine(fonts_, str, px, bold, maxW, maxH);
        if (TTF_Font* font = fonts_.font(fit.px, bold); font && !fit.text.empty())
            s = renderLine(font, fit.text, ink, LineDirection::LeftToRight);
        TextureCache::Entry* c = cache_.remember(std::move(key), s, plain, turned);
        c->shown = fit.text;
        c->px = fit.px;
        return drawable(c);
    } else {
        // Lines the text breaks itself: each set as a paragraph, smaller until it fits.
        auto render = [&](int size) -> SDL_Surface* {
            TTF_Font* font = fonts_.font(size, bold);
            if (!font) return nullptr;
            TTF_SetFontWrappedAlign(font, align == Align::Left    ? TTF_WRAPPED_ALIGN_LEFT
                                          : align == Align::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                                  : TTF_WRAPPED_ALIGN_CENTER);
            return TTF_RenderUTF8_Blended_Wrapped(font, str.c_str(), ink, static_cast<Uint32>(std::max(wrap, 1)));
        };
        s = render(px);
        for (int attempt = 0; s && attempt < 3 && (s->w > maxW || s->h > maxH) && px > kMinLegiblePx; ++attempt) {
            float f = std::min(static_cast<float>(maxW) / s->w, static_cast<float>(maxH) / s->h);
            px = std::max(kMinLegiblePx, static_cast<int>(px * std::min(f, 0.95f)));
            SDL_FreeSurface(s);
            s = render(px);
        }
    }
    TextureCache::Entry* c = cache_.remember(std::move(key), s, plain, turned);
    c->px = px;
    return drawable(c);
}

}  // namespace tw
