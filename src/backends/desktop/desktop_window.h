// The desktop window: an SDL window drawn by the software renderer on its own
// surface (no GL context), window focus, and the drawn frame for capture. It
// is the engine's Presenter, Display and KeyInput. Its pointer input is in
// window_pointer.cpp, its keys and field editing in window_keys.cpp
// (text_editing.h), where it goes on the screens in window_placement.h.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "backends/desktop/text_editing.h"
#include "backends/desktop/x11_presenter.h"
#include "backends/render/scene_renderer.h"
#include "engine/engine.h"
#include "engine/services.h"

namespace tw {

struct DrawStats {
    std::uint64_t draws = 0;          // frames in which something was redrawn
    std::uint64_t skipped = 0;        // frames with nothing to redraw
    std::uint64_t pixels = 0;         // pixels redrawn in total
    std::int64_t firstPresentNs = 0;  // CLOCK_REALTIME of the first present
};

class DesktopWindow : public Presenter, public Display, public KeyInput {
public:
    // Draws the pictures of `pictures` (the app's; not owned, it outlives the window).
    explicit DesktopWindow(const PictureSource& pictures);
    ~DesktopWindow() override;
    DesktopWindow(const DesktopWindow&) = delete;
    DesktopWindow& operator=(const DesktopWindow&) = delete;

    // Opens the window; false (and said on stderr) when SDL video fails.
    bool open(const std::string& title, int width, int height);
    void attach(Engine& engine) { engine_ = &engine; }
    // The colours the renderer paints with itself (the app's palette).
    void setSceneColors(const SceneColors& colors);

    // Handles one SDL event; true when it may change what a frame does or
    // shows (input, focus, resize, exposure), so a frame should run now.
    bool handle(const SDL_Event& event);
    // After each engine frame: a key pressed and released between two frames
    // still counted as held in the frame after it.
    void frameDone();
    bool closeRequested() const { return closeRequested_; }
    // The display's refresh period in ns (60 Hz when the display does not say).
    std::int64_t refreshPeriodNs() const;

    // Presenter: redraws what changed since the last frame, nothing when nothing did.
    void draw(Engine& engine) override;
    // Display.
    int width() const override;
    int height() const override;
    bool onDevice() const override { return false; }
    bool capture(int w, int h, RgbImage& out) override;
    // Keys: Left Shift / Z "left", Right Shift / M "right", Space "space", P
    // "pause", Y "yes", N "no" press the buttons bound to that action
    // (Engine::queueKeyAction), on key-down only, auto-repeat ignored, never
    // while a text field has the keyboard. Tab / Shift+Tab move the keyboard
    // focus over the controls a tap could reach, Enter activates it. F11
    // toggles full screen. Escape first closes what a "back" button on top
    // closes (Engine::queueBack); only otherwise is it held for the app.
    static const char* keyAction(SDL_Keycode sym);
    void setFullscreen(bool on);
    // The window's place and size on the desktop (the last one before full
    // screen). place() clamps it to the work areas of the screens there are
    // now; open() fits the first window to the primary one's
    // (window_placement.h). Once a window manager tells the frame it draws,
    // the window is moved, once, so that the frame is on the screen too.
    void place(int x, int y, int w, int h);
    bool windowedPlace(int& x, int& y, int& w, int& h) const;
    bool fullscreen() const;
    ObjectId keyFocus() const { return keyFocus_; }
    // KeyInput: "escape" is Escape or the Back key.
    bool isHeld(std::string_view key) const override;

    // For the script driver: the last drawn box of an object (false when it
    // was not drawn), a key held from the script, and a whole-text edit of the
    // focused field.
    bool drawnBox(ObjectId id, SDL_Rect& box) const;
    // What a pointer at (x, y) would hit in the last drawn frame (0: nothing).
    ObjectId hitAt(int x, int y) const;
    void holdKey(bool held);
    void replaceFocusedText(const std::string& text);
    ObjectId focusedField() const { return focused_; }
    const DrawStats& stats() const { return stats_; }
    SDL_Window* sdlWindow() const { return window_; }
    // Returns once the X server has taken what was last drawn (a script's
    // next line may read the server's pixels).
    void awaitShown() {
        if (presenter_) presenter_->awaitRead();
    }

private:
    struct Press {
        ObjectId target = 0;
        bool fired = false;  // acted on press-down already
        bool over = true;    // the pointer is still over the target
    };
    bool makeRenderer();
    void keepFrameOnScreen();
    // The parts of handle(), each in its own file: window_pointer.cpp,
    // window_keys.cpp (keys and the field's editing).
    bool windowEvent(const SDL_WindowEvent& e);
    bool pointerEvent(const SDL_Event& e);
    bool keyEvent(const SDL_Event& e);
    bool fieldKey(const SDL_KeyboardEvent& key);
    void placeCaret(std::size_t at);
    void applyFieldEdit();
    // `stamp`: when the press happened (monotonic µs), if the platform said.
    void pointerDown(std::int64_t pointer, int x, int y, std::optional<std::int64_t> stamp = std::nullopt);
    void pointerUp(std::int64_t pointer, int x, int y);
    void pointerMove(std::int64_t pointer, int x, int y);
    void focus(ObjectId field);
    const std::string& editedText() const;
    void edit(std::string text);
    bool keyDown(const SDL_KeyboardEvent& key, std::optional<std::int64_t> stamp);
    bool moveKeyFocus(bool backwards);
    std::vector<ObjectId> reachableControls() const;
    Object* liveObject(ObjectId id) const;

    Engine* engine_ = nullptr;
    SDL_Window* window_ = nullptr;
    SDL_Surface* surface_ = nullptr;           // the presenter's, or SDL's window surface
    std::unique_ptr<X11Presenter> presenter_;  // none off X11
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<SceneRenderer> scene_;
    const PictureSource& pictures_;
    SceneColors colors_;
    bool fullRedraw_ = true;
    bool frameCheckPending_ = false;
    bool coversScreen_ =
        false;  // full screen done by hand: no window manager to do it  // the frame's place is checked when the window manager tells it
    bool closeRequested_ = false;
    // The window's place when it last went full screen, to save while full.
    std::optional<SDL_Rect> windowedPlace_;
    bool escapeDown_ = false;
    bool backTaken_ = false;  // this press of Escape closed something: not the app's
    bool escapeLatched_ = false;
    bool scriptEscape_ = false;
    std::map<std::int64_t, Press> presses_;
    std::optional<std::int64_t> pressStampUs_;  // the X server's time of the press SDL reports next
    ObjectId focused_ = 0;
    ObjectId keyFocus_ = 0;
    std::string composition_;
    TextEdit fieldEdit_;        // the focused field's text, caret and selection
    ObjectId autoFocused_ = 0;  // the last field that took the keyboard as it showed
    // Edits queued since the last frame build on each other, not on the
    // field's text, which changes only when the frame delivers them.
    std::string pendingText_;
    std::uint64_t pendingFrame_ = ~0ull;
    DrawStats stats_;
};

}  // namespace tw
