// Draws the active scene with SDL's software renderer. The window draws with
// it, and the headless driver rasterises through it for screenshots and the
// share capture, so both see the same pixels.
#pragma once

#include <cstdint>
#include <list>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include <SDL.h>

#include "backends/render/fonts.h"
#include "backends/render/scene_colors.h"
#include "backends/render/scene_layout.h"
#include "backends/render/texture_cache.h"
#include "engine/engine.h"
#include "engine/picture_source.h"
#include "engine/services.h"

namespace tw {

class SceneRenderer {
public:
    // Draws through `renderer` (not owned; a software renderer on a surface)
    // the pictures of `pictures` (not owned; it outlives the renderer). Given
    // the renderer's own target surface, opaque fills write its pixels
    // directly (SDL's fill streams past the cache, twice as slow on a
    // button-sized region).
    SceneRenderer(SDL_Renderer* renderer, const PictureSource& pictures, SceneColors colors = {},
                  SDL_Surface* target = nullptr);
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    bool fontsReady() { return fonts_.ready(); }

    // Lays out the active scene for a w x h target.
    void layout(Engine& engine, int w, int h, const DrawState& state);
    const std::vector<DrawItem>& items() const { return items_; }
    // Regions whose pixels differ from what was drawn last (everything when
    // `all`); empty when nothing changed.
    std::vector<SDL_Rect> damage(bool all);
    // Redraws the regions from the current layout and remembers it as drawn.
    void draw(const std::vector<SDL_Rect>& regions);
    // The button or input field under the point in the last layout, or 0: the
    // topmost drawn object there decides, so a modal panel blocks what lies
    // beneath it; a child (caption, icon) hands the hit to its control.
    ObjectId hitTest(int x, int y) const;
    // Where a click at x puts the caret in a field of the last layout: a
    // byte offset into its text, nearest the point as the text reads (either
    // direction, turned or not), when its whole text shows or it is scrolled
    // to a caret inside it; nothing otherwise (the caret then goes to the end).
    std::optional<std::size_t> fieldOffsetAt(ObjectId field, int x);

    std::size_t cachedTextures() const { return cache_.size(); }

    // Every label text drawn by the last draw(): its box and the size the
    // text came out at (for the fit checks).
    struct DrawnText {
        ObjectId id = 0;
        SDL_Rect box{};
        int w = 0, h = 0;
        std::string text;  // as drawn, after any cut
        int px = 0;        // the font size it was set at
    };
    const std::vector<DrawnText>& drawnTexts() const { return drawnTexts_; }

private:
    void drawItem(const DrawItem& item, const SDL_Rect& region);
    void drawImage(const DrawItem& item, const SDL_Rect& clip);
    void drawLabel(const DrawItem& item, const SDL_Rect& clip);
    // A clock's figures from glyph textures (glyph_line.h); false when the
    // line has to be set whole (cut behind an ellipsis, a glyph missing).
    struct GlyphPlan {
        std::vector<std::pair<const TextureCache::Entry*, SDL_Rect>> glyphs;  // where each goes
        SDL_Rect ink{};                                                       // all of them, within the box
        int lineW = 0, lineH = 0;
    };
    bool planGlyphLine(const DrawItem& item, GlyphPlan& plan);
    bool drawGlyphLine(const DrawItem& item, const SDL_Rect& clip);
    // What changes on screen when only a clock's figures changed (see damageRegions).
    std::optional<SDL_Rect> changedFigures(const DrawItem& now, const DrawItem& before);
    const TextureCache::Entry* glyph(char c, int px, bool bold, Color tint, bool turned);
    void drawInput(const DrawItem& item, const SDL_Rect& clip);
    void fill(const SDL_Rect& box, Color color, float opacity);
    void fillOpaque(const SDL_Rect& box, Color color);
    void copy(const TextureCache::Entry& c, const SDL_Rect* src, const SDL_Rect& dst, float opacity);
    // Textures come tinted and, for turned objects, already rotated.
    const TextureCache::Entry* picture(const std::string& name, int w, int h, Color tint, bool turned);
    const TextureCache::Entry* rounded(int w, int h, int radius, Color tint);
    // A field's text as drawn: its end, as much as fills innerW, in px.
    const TextureCache::Entry* fieldEnd(const std::string& shown, int px, int innerW, Color tint, bool turned);
    // `wraps`: breaks between words at `wrap` pixels (see Label::wraps).
    const TextureCache::Entry* text(const std::string& text, int px, bool bold, int wrap, Align align, int maxW,
                                    int maxH, Color tint, bool turned, bool wraps = false);

    SDL_Renderer* renderer_;
    SDL_Surface* target_;
    const PictureSource& pictures_;
    SceneColors colors_;
    FontLibrary fonts_;
    TextureCache cache_;
    int width_ = 0, height_ = 0;
    std::vector<DrawItem> items_;
    std::unordered_map<ObjectId, DrawItem> drawn_;
    // Labels last drawn glyph by glyph: in which box, with which text, and
    // the rectangle their ink covered there.
    struct InkDrawn {
        SDL_Rect box{};
        std::string text;
        SDL_Rect ink{};
    };
    std::unordered_map<ObjectId, InkDrawn> inkDrawn_;
    bool drawnValid_ = false;
    int drawnW_ = 0, drawnH_ = 0;
    std::vector<DrawnText> drawnTexts_;
    // The size each label size group is set at in the current layout.
    std::unordered_map<std::string, int> groupPx_;
};

}  // namespace tw

// Off-screen rendering (screenshots, the share capture) lives beside it.
#include "backends/render/offscreen_renderer.h"  // IWYU pragma: export
