// The page's canvas as the engine's Presenter, Display and KeyInput. Each
// frame lays the scene out as the desktop does (backends/render/scene_layout),
// finds what changed (damage_regions) and repaints only those regions
// through Canvas 2D, at the device's pixel ratio. A label that keeps
// changing in place (a running clock's figures) is painted on a small
// canvas of its own laid over its box (tick_layers.h), so a shown second
// does not hand the whole canvas to the browser's compositor. When only
// some figures of such a label change (digits of one width), only they are
// repainted: a clock's figures are too big for the browser's glyph cache,
// and each is drawn from its outline every time. Pointers act as the
// desktop's do: a player's button on press-down, stamped with the event's
// own time (and, once the engine has taken the press, the page told for a
// short vibration: tw_js_touch_press); any other button on release over it.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "backends/render/scene_colors.h"
#include "backends/render/scene_layout.h"
#include "backends/render/tick_layers.h"
#include "backends/web/canvas_measure.h"
#include "engine/engine.h"
#include "engine/picture_source.h"

namespace tw {

class CanvasWindow : public Presenter, public Display, public KeyInput {
public:
    CanvasWindow(const PictureSource& pictures, SceneColors colors);

    void attach(Engine& engine) { engine_ = &engine; }
    // The canvas's size in device pixels; everything is drawn again.
    void resize(int w, int h);
    // A part of the font arrived late (the page fetches the other scripts'
    // after the first frame): texts are measured and drawn again.
    void fontsChanged();

    // Presenter.
    void draw(Engine& engine) override;
    // Display.
    int width() const override { return width_; }
    int height() const override { return height_; }
    bool onDevice() const override { return true; }
    bool capture(int w, int h, RgbImage& out) override;
    // KeyInput: "escape" is Escape (or the browser's Back, which the page turns into it).
    bool isHeld(std::string_view key) const override;

    // Input, in canvas pixels; stamps are PerformanceClock readings (µs).
    void pointerDown(int pointer, int x, int y, std::int64_t stampUs);
    void pointerMove(int pointer, int x, int y);
    void pointerUp(int pointer, int x, int y);
    void pointerCancel(int pointer);
    // A key by its KeyboardEvent.code; true when it did something.
    bool keyDown(const std::string& code, bool repeat, std::int64_t stampUs);
    void keyUp(const std::string& code);
    // The text of the focused field as the page's input element holds it.
    void fieldText(const std::string& text);
    // After each engine frame: a key pressed and released between two frames
    // still counts as held in the frame after it.
    void frameDone() { escapeLatched_ = false; }

    // The desktop's keys: Left Shift / Z "left", Right Shift / M "right",
    // Space "space", P "pause", Y "yes", N "no".
    static const char* keyAction(const std::string& code);

    // The items of the last layout, in paint order (their objects may be gone: look them up by id).
    const std::vector<DrawItem>& items() const { return items_; }

    // Off: everything on the one canvas (a whole repaint follows).
    void setLayers(bool on);

    struct Stats {
        std::uint64_t draws = 0, skipped = 0, pixels = 0;
        std::uint64_t layerPixels = 0;  // of `pixels`, painted on the layers
    };
    const Stats& stats() const { return stats_; }

private:
    struct Press {
        ObjectId target = 0;
        bool fired = false;  // acted on press-down
        bool over = true;
    };
    Object* liveObject(ObjectId id) const;
    // A label's figures that changed in place, when nothing else of it did.
    std::optional<SDL_Rect> changedFigures(const DrawItem& now, const DrawItem& before);
    void focus(ObjectId field);
    void paint(const DrawItem& item, const SDL_Rect& region);
    void paintImage(const DrawItem& item);
    void paintLabel(const DrawItem& item);
    void paintField(const DrawItem& item);
    void paintChart(const DrawItem& item);

    const PictureSource& pictures_;
    SceneColors colors_;
    CanvasMeasure measure_;
    Engine* engine_ = nullptr;
    int width_ = 0, height_ = 0;
    bool wholeNeeded_ = true;
    std::vector<DrawItem> items_;
    std::unordered_map<ObjectId, DrawItem> drawn_;
    TickLayers layers_;
    std::map<int, Press> presses_;
    ObjectId focused_ = 0;
    bool escapeDown_ = false, escapeLatched_ = false;
    bool backTaken_ = false;  // this press of Escape closed something: not the app's
    Stats stats_;
};

}  // namespace tw
