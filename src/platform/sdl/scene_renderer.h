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

#include "platform/engine.h"
#include "platform/services.h"
#include "platform/sdl/fonts.h"

namespace tw {

// Renders the engine's scene into a w x h RGB image. False when SDL or the
// font could not be set up (logged once on stderr).
bool renderSceneToRgb(Engine& engine, int w, int h, RgbImage& out);

// The colours the renderer paints with itself, handed in by the app (the
// screens' palette is theirs, not the platform's). The defaults are a plain
// dark theme, for tools that hand in nothing.
struct SceneColors {
    Color clear{18, 20, 24, 255};          // where no object is drawn
    Color lightInk{240, 240, 240, 255};    // field text on dark backgrounds
    Color darkInk{28, 30, 36, 255};        // field text on light backgrounds
    Color fieldBackground{34, 38, 46, 255};  // a field without an image of its own
    Color caret{232, 168, 56, 255};
    Color focusRing{232, 168, 56, 255};    // around the control Tab moved to
};

// What the window adds to the scene: the button held down, the focused field.
struct DrawState {
    std::vector<ObjectId> pressed;  // held down with the pointer over them
    ObjectId focused = 0;
    ObjectId keyFocus = 0;    // the control Tab moved to: drawn with a ring
    std::string composition;  // text being composed in the focused field
};

// One drawn object of the last layout, in paint order. `object` is for
// painting in the same frame only: a screen load may destroy it before the
// next layout, so what is read later (hit testing) is kept by id and value.
struct DrawItem {
    ObjectId id = 0;
    const Object* object = nullptr;
    ObjectId control = 0;  // the button or input field a hit here goes to (itself or an ancestor), or 0
    bool blocks = false;   // takes a hit: a control, or an image that is not see-through
    SDL_Rect box{};        // on the target, after scale and turns
    bool turned = false;   // drawn rotated by 180 degrees
    float opacity = 1;     // below 1 inside a button that is not interactable
    bool pressed = false;
    bool disabled = false;
    bool focused = false;
    bool keyFocused = false;
    std::optional<Color> face;  // a button state's look: its image colour
    std::optional<Color> ink;   // and its labels' colour, for everything under it
    std::string text;           // the label's text as drawn
    std::uint64_t digest = 0;  // everything that decides the object's pixels
};

class SceneRenderer {
public:
    // Draws through `renderer` (not owned; a software renderer on a surface).
    explicit SceneRenderer(SDL_Renderer* renderer, SceneColors colors = {});
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    bool fontsReady() { return fonts_.ready(); }

    // Lays out the active scene for a w x h target.
    void layout(Engine& engine, int w, int h, const DrawState& state);
    const std::vector<DrawItem>& items() const { return items_; }
    // Regions whose pixels differ from what was drawn last (everything when
    // `all`); empty when nothing changed.
    std::vector<SDL_Rect> damage(bool all) const;
    // Redraws the regions from the current layout and remembers it as drawn.
    void draw(const std::vector<SDL_Rect>& regions);
    // The button or input field under the point in the last layout, or 0: the
    // topmost drawn object there decides, so a modal panel blocks what lies
    // beneath it; a child (caption, icon) hands the hit to its control.
    ObjectId hitTest(int x, int y) const;

    std::size_t cachedTextures() const { return textures_.size(); }

    // Every label text drawn by the last draw(): its box and the size the
    // text came out at (for the fit checks).
    struct DrawnText {
        ObjectId id = 0;
        SDL_Rect box{};
        int w = 0, h = 0;
        std::string text;  // as drawn, after any cut
    };
    const std::vector<DrawnText>& drawnTexts() const { return drawnTexts_; }

private:
    struct Cached {
        SDL_Texture* texture = nullptr;
        int w = 0, h = 0;
        std::list<std::string>::iterator age;
        std::string shown;  // a text texture's text as drawn
    };
    void drawItem(const DrawItem& item, const SDL_Rect& region);
    void drawImage(const DrawItem& item, const SDL_Rect& clip);
    void drawLabel(const DrawItem& item, const SDL_Rect& clip);
    void drawInput(const DrawItem& item, const SDL_Rect& clip);
    void fill(const SDL_Rect& box, Color color, float opacity);
    void copy(const Cached& c, const SDL_Rect* src, const SDL_Rect& dst, float opacity);
    // Textures come tinted and, for turned objects, already rotated.
    const Cached* picture(const std::string& name, int w, int h, Color tint, bool turned);
    const Cached* rounded(int w, int h, int radius, Color tint);
    const Cached* text(const std::string& text, int px, bool bold, int wrap, Align align, int maxW, int maxH,
                       Color tint, bool turned);
    const Cached* remember(std::string key, SDL_Surface* surface, Color tint, bool turned);
    static std::string lookKey(Color tint, bool turned);
    const Cached* find(const std::string& key);

    SDL_Renderer* renderer_;
    SceneColors colors_;
    FontLibrary fonts_;
    int width_ = 0, height_ = 0;
    std::vector<DrawItem> items_;
    std::unordered_map<ObjectId, DrawItem> drawn_;
    bool drawnValid_ = false;
    int drawnW_ = 0, drawnH_ = 0;
    std::string composition_;
    std::unordered_map<std::string, Cached> textures_;
    std::list<std::string> ages_;  // most recently used first
    std::size_t textureBytes_ = 0;
    std::vector<DrawnText> drawnTexts_;
    std::string lastKey_;  // the key remember() stored last
};

}  // namespace tw
