/*
 * Turns the engine's scene into Canvas 2D calls, and the page's pointer and key events into calls
 * that queue work on the engine. draw lays the scene out into items_, compares it with drawn_, the
 * items as last painted, and lets layers_ decide which canvas each changed region is painted on.
 * Input shares items_: hit tests and the text field's box come from the latest layout, so a press
 * before the first draw finds nothing. resize, fontsChanged and setLayers set wholeNeeded_, which
 * makes the next draw repaint everything. Pointer presses are dropped until attach has given the
 * engine.
 */
#include "backends/web/canvas_window.h"

#include <algorithm>
#include <cmath>

#include "backends/render/damage_regions.h"
#include "backends/render/text_fit.h"
#include "backends/web/js_imports.h"
#include "engine/component.h"

namespace tw {

namespace {

// As the desktop renderer paints: a held button a shade darker.
constexpr float kPressedShade = 0.78f;

// Red in the top byte and alpha in the lowest: opaque red is 0xFF0000FF. Picture rasters are
// packed with alpha on top instead, so the two can't be mixed.
std::uint32_t rgba(Color c) {
    return (std::uint32_t(c.r) << 24) | (std::uint32_t(c.g) << 16) | (std::uint32_t(c.b) << 8) | c.a;
}


// The weights add up to 1000, so luma stays within 0 to 255. Full green gives 149 and takes the
// dark ink; full red gives 76 and takes the light one.
Color inkFor(Color background, const SceneColors& colors) {
    int luma = (background.r * 299 + background.g * 587 + background.b * 114) / 1000;
    return luma > 140 ? colors.darkInk : colors.lightInk;
}

// Gives at least one line, and keeps empty ones: "a\n\nb" makes three, and a trailing newline adds
// an empty last line.
std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t nl; (nl = text.find('\n', start)) != std::string::npos; start = nl + 1)
        lines.push_back(text.substr(start, nl - start));
    lines.push_back(text.substr(start));
    return lines;
}

}  // namespace

CanvasWindow::CanvasWindow(const PictureSource& pictures, SceneColors colors)
    : pictures_(pictures), colors_(colors) {}

void CanvasWindow::resize(int w, int h) {
    // At least one pixel each way, so the whole-canvas region is never empty.
    width_ = std::max(1, w);
    height_ = std::max(1, h);
    wholeNeeded_ = true;
}

void CanvasWindow::fontsChanged() {
    // The kept sizes belong to the old glyphs. The text itself hasn't changed, so the repaint is
    // forced rather than left to the comparison of items.
    measure_.forget();
    wholeNeeded_ = true;
}

// Ids, not pointers, are held between frames, as an object may be gone by the next one; zero or no
// engine gives null.
Object* CanvasWindow::liveObject(ObjectId id) const { return id && engine_ ? engine_->find(id) : nullptr; }

void CanvasWindow::draw(Engine& engine) {
    DrawState state;
    // Shown as held just while the pointer is over its target, and not at all for a button that
    // already acted on press-down.
    for (const auto& [pointer, press] : presses_)
        if (press.over && !press.fired) state.pressed.push_back(press.target);
    if (!liveObject(focused_)) focused_ = 0;
    state.focused = focused_;
    items_ = layoutScene(engine, width_, height_, state);
    std::vector<SDL_Rect> regions;
    // Copied before the flag is cleared, because the layer plan needs it too.
    const bool whole = wholeNeeded_;
    if (whole) regions.push_back(SDL_Rect{0, 0, width_, height_});
    else
        regions = damageRegions(items_, drawn_, width_, height_, [this](const DrawItem& now, const DrawItem& before) {
            return changedFigures(now, before);
        });
    wholeNeeded_ = false;
    const TickLayers::Plan plan = layers_.plan(items_, drawn_, regions, whole);
    // Layers are placed before anything is painted on them. A slot without an id gets an empty
    // box.
    for (int slot : plan.changedSlots) {
        const TickLayers::Slot& s = layers_.slots()[std::size_t(slot)];
        if (s.id) tw_js_layer(slot, s.box.x, s.box.y, s.box.w, s.box.h);
        else tw_js_layer(slot, 0, 0, 0, 0);
    }
    // drawn_ can stay as it is: it still describes what the canvases show.
    if (plan.paints.empty()) {
        ++stats_.skipped;
        return;
    }
    ++stats_.draws;
    int target = -1;
    for (const TickLayers::Paint& p : plan.paints) {
        const SDL_Rect& region = p.rect;
        // Slot -1 is the main canvas. The target is switched just when the slot differs from the
        // previous paint's.
        if (p.slot != target) tw_js_target(target = p.slot);
        const std::uint64_t pixels = std::uint64_t(region.w) * std::uint64_t(region.h);
        stats_.pixels += pixels;
        if (p.slot >= 0) stats_.layerPixels += pixels;
        tw_js_clip(region.x, region.y, region.w, region.h);
        // The region is cleared and every item touching it painted again in order, so whatever
        // lies under or over the changed item is restored; the clip keeps the rest of those items
        // off the canvas.
        tw_js_fill_rect(region.x, region.y, region.w, region.h, rgba(colors_.clear), 1.0f);
        for (const DrawItem& item : items_) {
            SDL_Rect both;
            if (SDL_IntersectRect(&item.box, &region, &both)) paint(item, region);
        }
        tw_js_unclip();
    }
    // Back to the main canvas, which the next draw takes to be the target when it starts from -1.
    if (target != -1) tw_js_target(-1);
    // Rebuilt from nothing, so items that left the scene don't linger as already drawn.
    drawn_.clear();
    for (const DrawItem& item : items_) drawn_[item.id] = item;
}

// Narrows a label's change to the strip around its changed digits. nullopt means it can't be
// narrowed; each test below rules out a case where something outside the strip could differ.
std::optional<SDL_Rect> CanvasWindow::changedFigures(const DrawItem& now, const DrawItem& before) {
    const Object* o = now.object;
    if (!o || !o->label || o->inputField || o->chart || now.text == before.text) return std::nullopt;
    const SDL_Rect& box = now.box;
    if (box.x != before.box.x || box.y != before.box.y || box.w != before.box.w || box.h != before.box.h)
        return std::nullopt;
    // Nothing but the text changed, and in it only digits for digits: in the
    // app's font they are all of one advance, so every other glyph stays put.
    if (now.text.size() != before.text.size()) return std::nullopt;
    // The range of changed bytes, both ends included: from "12:34" to "12:35" first and last are
    // both 4.
    std::size_t first = now.text.size(), last = 0;
    for (std::size_t i = 0; i < now.text.size(); ++i) {
        const char a = now.text[i], b = before.text[i];
        // Bytes are compared and cut one by one below, so each has to be a whole character; a
        // newline would mean the paragraph layout, which this doesn't measure.
        if (static_cast<unsigned char>(a) >= 0x80 || a == '\n') return std::nullopt;
        if (a == b) continue;
        if (a < '0' || a > '9' || b < '0' || b > '9') return std::nullopt;
        first = std::min(first, i);
        last = i;
    }
    // The new item with the old text must have the old digest. If not, something besides the text
    // changed, and repainting the digits alone would leave the rest stale.
    DrawItem probe = now;
    probe.text = before.text;
    if (itemDigest(probe) != before.digest) return std::nullopt;
    const Label& label = *o->label;
    // The same size and lower limit as in paintLabel; the two must stay in step or the strip
    // misses the painted glyphs.
    const int px = static_cast<int>(std::lround(label.size * box.h));
    if (px < 4) return std::nullopt;
    const TextFit fit = fitLine(measure_, now.text, px, label.bold, box.w, box.h);
    const TextFit old = fitLine(measure_, before.text, px, label.bold, box.w, box.h);
    // If either text was cut, or the two fit at different sizes, glyphs outside the digits have
    // moved as well.
    if (fit.text != now.text || old.text != before.text || fit.px != old.px || fit.w != old.w || fit.h != old.h)
        return std::nullopt;
    // With a glyph more on either side: the browser shapes a glyph with its
    // neighbours, and one beside a changed figure may come out a shade apart.
    const std::size_t from = first > 0 ? first - 1 : 0, to = std::min(now.text.size(), last + 2);
    // For "12:35" with the last digit changed, from is 3 and to is 5: left is the width of "12:"
    // and right that of the whole text. When from is 0, left stays 0.
    int left = 0, right = 0, h = 0;
    if (from > 0) measure_.measure(now.text.substr(0, from), fit.px, label.bold, left, h);
    measure_.measure(now.text.substr(0, to), fit.px, label.bold, right, h);
    // Room for the measures' rounding and the glyphs' ink past their advance.
    const int margin = fit.px / 6 + 2;
    const SDL_Rect at = linePlace(now, fit.w, fit.h);
    int x0 = at.x + left - margin, x1 = at.x + right + margin;
    if (now.turned) {
        const int mirrored0 = at.x + fit.w - (x1 - at.x), mirrored1 = at.x + fit.w - (x0 - at.x);
        x0 = mirrored0;
        x1 = mirrored1;
    }
    // The full height of the box, then cut to it, as the margin may reach past its sides.
    const SDL_Rect span{x0, box.y, x1 - x0, box.h};
    SDL_Rect inBox;
    if (!SDL_IntersectRect(&span, &box, &inBox)) return std::nullopt;
    return inBox;
}

void CanvasWindow::setLayers(bool on) {
    layers_.enable(on);
    wholeNeeded_ = true;
}

// The order is the stacking: image, chart, field, label, then the focus ring on top. The region
// goes unused because draw has already clipped to it. item.object is followed without a check, so
// the items must come from the layout just made.
void CanvasWindow::paint(const DrawItem& item, const SDL_Rect&) {
    const Object& o = *item.object;
    if (o.image) paintImage(item);
    if (o.chart) paintChart(item);
    if (o.inputField) paintField(item);
    if (o.label) paintLabel(item);
    if (item.keyFocused) {
        // A sixteenth of the shorter side, at least 2 pixels: 3 for a box 160 by 48. The four bars
        // lie inside the box, so repainting the item covers them.
        const int t = std::max(2, std::min(item.box.w, item.box.h) / 16);
        const SDL_Rect& b = item.box;
        for (const SDL_Rect& e : {SDL_Rect{b.x, b.y, b.w, t}, SDL_Rect{b.x, b.y + b.h - t, b.w, t},
                                  SDL_Rect{b.x, b.y, t, b.h}, SDL_Rect{b.x + b.w - t, b.y, t, b.h}})
            tw_js_fill_rect(e.x, e.y, e.w, e.h, rgba(colors_.focusRing), 1.0f);
    }
}

void CanvasWindow::paintImage(const DrawItem& item) {
    const Image& image = *item.object->image;
    // A face colour on the item replaces the image's own, but just for a button.
    Color color = item.face && item.object->button ? *item.face : image.color;
    if (item.pressed) {
        // The product is cut down to a whole number: 255 becomes 198. Alpha is left alone.
        color.r = static_cast<std::uint8_t>(color.r * kPressedShade);
        color.g = static_cast<std::uint8_t>(color.g * kPressedShade);
        color.b = static_cast<std::uint8_t>(color.b * kPressedShade);
    }
    const SDL_Rect& box = item.box;
    if (box.w <= 0 || box.h <= 0 || color.a == 0) return;
    if (!image.picture.empty() && pictures_.knows(image.picture)) {
        // Rastered by the app at the box's size and tinted here, handed to
        // the page once for each size and colour.
        const bool tint = pictures_.tintable(image.picture);
        // The colour is part of the key just for a tintable picture; others share one raster
        // whatever their colour. Opacity and turning are applied at each draw, so they stay out of
        // it.
        const std::string key = image.picture + ":" + std::to_string(box.w) + "x" + std::to_string(box.h) +
                                (tint ? ":" + std::to_string(rgba(color)) : std::string());
        if (!tw_js_has_picture(key.c_str())) {
            PictureRaster raster;
            // On failure nothing is drawn or stored, so the next paint asks for the raster again.
            if (!pictures_.raster(image.picture, box.w, box.h, raster)) return;
            if (tint && raster.tintable)
                for (std::uint32_t& p : raster.argb) {
                    // Each channel is scaled by the colour's: a white pixel takes the colour
                    // itself, and an alpha of 128 under a colour alpha of 128 comes out as 64.
                    const std::uint32_t a = (p >> 24) * color.a / 255, r = ((p >> 16) & 0xFF) * color.r / 255;
                    const std::uint32_t g = ((p >> 8) & 0xFF) * color.g / 255, b = (p & 0xFF) * color.b / 255;
                    p = (a << 24) | (r << 16) | (g << 8) | b;
                }
            tw_js_put_picture(key.c_str(), raster.argb.data(), raster.width, raster.height);
        }
        tw_js_draw_picture(key.c_str(), box.x, box.y, box.w, box.h, item.opacity, item.turned ? 1 : 0);
        return;
    }
    const int radius = cornerRadius(image, box);
    if (radius >= 1) tw_js_fill_round_rect(box.x, box.y, box.w, box.h, radius, rgba(color), item.opacity);
    else tw_js_fill_rect(box.x, box.y, box.w, box.h, rgba(color), item.opacity);
}

void CanvasWindow::paintLabel(const DrawItem& item) {
    const Label& label = *item.object->label;
    const Color color = item.ink ? *item.ink : label.color;
    if (item.text.empty() || color.a == 0) return;
    const SDL_Rect& box = item.box;
    // label.size is a share of the box's height: 0.5 in a box 60 high gives 30 pixels. Below 4
    // nothing is drawn.
    int px = static_cast<int>(std::lround(label.size * box.h));
    if (px < 4) return;
    if (item.text.find('\n') == std::string::npos) {
        const TextFit fit = fitLine(measure_, item.text, px, label.bold, box.w, box.h);
        if (fit.text.empty() || fit.h <= 0) return;
        const SDL_Rect at = linePlace(item, fit.w, fit.h);
        tw_js_draw_text(fit.text.c_str(), fit.px, label.bold, at.x, at.y, fit.w, fit.h, rgba(color), item.opacity,
                        item.turned ? 1 : 0);
        return;
    }
    // Lines the text breaks itself: set smaller until the paragraph fits.
    const std::vector<std::string> lines = splitLines(item.text);
    std::vector<std::pair<int, int>> sizes(lines.size());
    int totalW = 0, totalH = 0;
    // Measured again after each shrink, since text widths don't follow the size exactly. There are
    // at most three shrinks; after that the text is drawn at the size reached, even if it is still
    // too large.
    for (int attempt = 0;; ++attempt) {
        totalW = totalH = 0;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            int w = 0, h = 0;
            // An empty line is measured as a space so that it keeps its height, though it isn't
            // drawn.
            measure_.measure(lines[i].empty() ? " " : lines[i], px, label.bold, w, h);
            sizes[i] = {w, h};
            totalW = std::max(totalW, w);
            totalH += h;
        }
        if (attempt >= 3 || (totalW <= box.w && totalH <= box.h) || px <= kMinLegiblePx) break;
        // The tighter side decides: a paragraph 400 wide in a box 300 wide, its height fitting,
        // goes from 40 pixels to 30. The cap of 0.95 below makes a near fit shrink noticeably too.
        const float f =
            std::min(float(box.w) / float(std::max(totalW, 1)), float(box.h) / float(std::max(totalH, 1)));
        px = std::max(kMinLegiblePx, static_cast<int>(px * std::min(f, 0.95f)));
    }
    // The paragraph is placed as one line of totalW x totalH, each line
    // aligned within it; a turned paragraph is the whole of it turned.
    const SDL_Rect whole = linePlace(item, totalW, totalH);
    int y = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const auto [w, h] = sizes[i];
        int x = label.align == Align::Center ? (totalW - w) / 2 : label.align == Align::Right ? totalW - w : 0;
        int top = y;
        if (item.turned) {
            x = totalW - x - w;
            top = totalH - y - h;
        }
        if (!lines[i].empty())
            tw_js_draw_text(lines[i].c_str(), px, label.bold, whole.x + x, whole.y + top, w, h, rgba(color),
                            item.opacity, item.turned ? 1 : 0);
        y += h;
    }
}

void CanvasWindow::paintField(const DrawItem& item) {
    const SDL_Rect& box = item.box;
    const Color background = item.object->image ? item.object->image->color : colors_.fieldBackground;
    // An image has already been painted as the background by paint, so the field fills its own
    // just when there is none.
    if (!item.object->image) tw_js_fill_rect(box.x, box.y, box.w, box.h, rgba(background), item.opacity);
    const Color ink = inkFor(background, colors_);
    const Color muted{static_cast<std::uint8_t>((ink.r + background.r) / 2),
                      static_cast<std::uint8_t>((ink.g + background.g) / 2),
                      static_cast<std::uint8_t>((ink.b + background.b) / 2), 255};
    // A box 50 high gets a pad of 10 and text of 21 pixels. innerW stops at zero in a box narrower
    // than its pads.
    const int pad = std::max(4, box.h / 5);
    const int innerW = std::max(0, box.w - 2 * pad);
    const int px = std::max(6, static_cast<int>(std::lround(box.h * 0.42f)));
    int textW = 0, textH = 0;
    // Set inside the region clip that draw holds, and taken off at the end, so the items after
    // this one are cut by the region alone.
    tw_js_clip(box.x + pad, box.y, innerW, box.h);
    if (!item.fieldText.empty()) {
        measure_.measure(item.fieldText, px, false, textW, textH);
        // The end of a long text stays in view, where the caret is.
        const int x = box.x + pad + std::min(0, innerW - textW);
        int offY = (box.h - textH) / 2;
        // Turned, the text's end is on its left. One wider than innerW therefore starts at the
        // left pad, which keeps its end in view and lets the clip cut its beginning.
        tw_js_draw_text(item.fieldText.c_str(), px, 0,
                        item.turned ? box.x + box.w - pad - std::min(textW, innerW) : x,
                        box.y + (item.turned ? box.h - offY - textH : offY), textW, textH,
                        rgba(item.placeholder ? muted : ink), item.opacity, item.turned ? 1 : 0);
    }
    if (item.focused) {
        const int caretW = std::max(2, box.h / 24);
        // After the text, or at the start while a placeholder shows; held 2 pixels short of the
        // inner edge when the text is long.
        const int caretX = item.placeholder ? 0 : std::min(textW, std::max(0, innerW - 2));
        const int caretH = std::max(2, px);
        int x = box.x + pad + caretX;
        if (item.turned) x = box.x + pad + innerW - caretX - caretW;
        tw_js_fill_rect(x, box.y + (box.h - caretH) / 2, caretW, caretH, rgba(colors_.caret), item.opacity);
    }
    tw_js_unclip();
}

void CanvasWindow::paintChart(const DrawItem& item) {
    const Chart& chart = *item.object->chart;
    const SDL_Rect& box = item.box;
    const bool turned = item.turned;
    // Chart positions are shares of the box, y running downwards. In a box at x 100 and 200 wide,
    // 0.25 lands on 150, or on 250 when turned.
    auto mx = [&](float fx) { return float(box.x) + (turned ? 1 - fx : fx) * float(box.w); };
    auto my = [&](float fy) { return float(box.y) + (turned ? 1 - fy : fy) * float(box.h); };
    // Takes its corners in either order, because turning swaps them, and paints at least one pixel
    // each way so that a thin bar doesn't vanish.
    auto span = [&](float x0, float y0, float x1, float y1, Color c) {
        const int l = int(std::lround(std::min(x0, x1))), r = int(std::lround(std::max(x0, x1)));
        const int t = int(std::lround(std::min(y0, y1))), b = int(std::lround(std::max(y0, y1)));
        tw_js_fill_rect(l, t, std::max(1, r - l), std::max(1, b - t), rgba(c), item.opacity);
    };
    tw_js_clip(box.x, box.y, box.w, box.h);
    if (chart.background.a > 0) tw_js_fill_rect(box.x, box.y, box.w, box.h, rgba(chart.background), item.opacity);
    for (const Chart::Bar& b : chart.bars) span(mx(b.x), my(b.y0), mx(b.x + b.w), my(b.y1), b.color);
    // 2 pixels until the shorter side passes 300; a side of 600 gives 4.
    const float stroke = std::max(2.0f, float(std::min(box.w, box.h)) / 150.0f);
    // A negative baseline means no axis.
    if (chart.baseline >= 0)
        span(float(box.x), my(chart.baseline) - 0.5f, float(box.x + box.w), my(chart.baseline) + 0.5f,
             chart.axisColor);
    for (float fx : chart.marks)
        span(mx(fx) - stroke / 2, float(box.y), mx(fx) + stroke / 2, float(box.y + box.h), chart.markColor);
    for (const Chart::Line& line : chart.lines) {
        // One quad a segment, lengthened by half the width so the joins close.
        const float half = stroke / 2;
        // Points are x and y by turns in one flat list: six values are three points and two
        // segments. Adding to i, rather than subtracting from the size, keeps an empty list from
        // wrapping round.
        for (std::size_t i = 0; i + 3 < line.points.size(); i += 2) {
            const float x0 = mx(line.points[i]), y0 = my(line.points[i + 1]);
            const float x1 = mx(line.points[i + 2]), y1 = my(line.points[i + 3]);
            const float dx = x1 - x0, dy = y1 - y0, len = std::hypot(dx, dy);
            // Two equal points have no direction, and dividing by their length would give no
            // number.
            if (len <= 0) continue;
            // u runs along the segment and n across it, each half a stroke long. The four corners
            // below go round the outline in order.
            const float ux = dx / len * half, uy = dy / len * half, nx = -uy, ny = ux;
            const float quad[8] = {x0 - ux + nx, y0 - uy + ny, x0 - ux - nx, y0 - uy - ny,
                                   x1 + ux - nx, y1 + uy - ny, x1 + ux + nx, y1 + uy + ny};
            tw_js_fill_polygon(quad, 4, rgba(line.color), item.opacity);
        }
    }
    tw_js_unclip();
}

// Reads back three bytes a pixel, up to the canvas's size. A refused size leaves out untouched; if
// the page fails, out has already been resized.
bool CanvasWindow::capture(int w, int h, RgbImage& out) {
    if (w <= 0 || h <= 0 || w > width_ || h > height_) return false;
    out.width = w;
    out.height = h;
    out.pixels.assign(std::size_t(w) * std::size_t(h) * 3, 0);
    return tw_js_capture(w, h, out.pixels.data()) != 0;
}

bool CanvasWindow::isHeld(std::string_view key) const { return key == "escape" && (escapeDown_ || escapeLatched_); }

void CanvasWindow::pointerDown(int pointer, int x, int y, std::int64_t stampUs) {
    if (!engine_) return;
    // Tested against the latest layout, which is what the player sees; a target deleted since then
    // counts as nothing.
    Object* target = liveObject(tw::hitTest(items_, x, y));
    if (target && target->inputField) {
        focus(target->id());
        return;
    }
    // A press anywhere but on a field ends typing, even one that hits nothing.
    if (focused_) focus(0);
    if (!target || !target->button) return;
    // A press-down button acts now; whether it may is the engine's to say
    // when the click is delivered (the other player's press, queued before
    // it, may be what makes it interactable), and only then is it felt.
    if (target->button->actOnPress) {
        engine_->queueClick(target->id(), stampUs, [] { tw_js_touch_press(); });
        // Remembered as fired, so the release doesn't click a second time and draw doesn't show it
        // held.
        presses_[pointer] = Press{target->id(), true, true};
        return;
    }
    // A button that isn't interactable now starts no press, so releasing over it later does
    // nothing.
    if (!target->button->interactable) return;
    presses_[pointer] = Press{target->id(), false, true};
}

void CanvasWindow::pointerMove(int pointer, int x, int y) {
    auto it = presses_.find(pointer);
    if (it == presses_.end()) return;
    // Sliding off the button drops its held look and sliding back brings it again; the press
    // itself stays.
    it->second.over = tw::hitTest(items_, x, y) == it->second.target;
}

void CanvasWindow::pointerUp(int pointer, int x, int y) {
    auto it = presses_.find(pointer);
    if (it == presses_.end()) return;
    // Copied, because erasing ends the life of the entry.
    const Press press = it->second;
    presses_.erase(it);
    if (press.fired || !engine_) return;
    // Tested afresh at the release point rather than by the over flag, since the last move may
    // have been elsewhere or the layout may have changed.
    if (tw::hitTest(items_, x, y) == press.target) engine_->queueClick(press.target);
}

void CanvasWindow::pointerCancel(int pointer) { presses_.erase(pointer); }

// Codes name a key's place on the keyboard, not its letter, so the two sides keep their positions
// on other keyboard layouts.
const char* CanvasWindow::keyAction(const std::string& code) {
    if (code == "ShiftLeft" || code == "KeyZ") return "left";
    if (code == "ShiftRight" || code == "KeyM") return "right";
    if (code == "Space") return "space";
    if (code == "KeyP") return "pause";
    if (code == "KeyY") return "yes";
    if (code == "KeyN") return "no";
    return nullptr;
}

bool CanvasWindow::keyDown(const std::string& code, bool repeat, std::int64_t stampUs) {
    if (code == "Escape") {
        // As Back on a phone and Escape in the desktop window: it closes the
        // advert, panel or question on top first, and only with nothing to
        // close is it the app's key.
        if (!repeat && !escapeDown_ && engine_ && engine_->queueBack(stampUs)) backTaken_ = true;
        // Stays set until the key is released, so the repeats of a press that closed one panel
        // neither close the next nor reach isHeld.
        if (backTaken_) return true;
        escapeDown_ = true;
        escapeLatched_ = true;
        return true;
    }
    // With a field focused these keys are typing, not actions. Escape was dealt with above, so it
    // works there too.
    if (liveObject(focused_) || repeat || !engine_) return false;
    if (const char* action = keyAction(code)) return engine_->queueKeyAction(action, stampUs) > 0;
    return false;
}

void CanvasWindow::keyUp(const std::string& code) {
    if (code == "Escape") {
        // escapeLatched_ is left for frameDone to clear.
        escapeDown_ = false;
        backTaken_ = false;
    }
}

void CanvasWindow::focus(ObjectId field) {
    // Pressing the field that already has focus sends the page nothing, so its input isn't opened
    // and filled again.
    if (field == focused_) return;
    focused_ = field;
    Object* o = liveObject(field);
    if (!o || !o->inputField) {
        tw_js_text_input(0, 0, 0, 0, 0, "");
        return;
    }
    // Where the field stood in the latest layout; one not laid out yet gives an empty box.
    SDL_Rect box{};
    for (const DrawItem& item : items_)
        if (item.id == field) box = item.box;
    tw_js_text_input(1, box.x, box.y, box.w, box.h, o->inputField->text.c_str());
}

void CanvasWindow::fieldText(const std::string& text) {
    // Text that arrives after the focus has gone, or after the field was deleted, is dropped.
    if (Object* o = liveObject(focused_); o && o->inputField && engine_) engine_->queueTextEdit(o->id(), text);
}

}  // namespace tw
