#include "backends/desktop/desktop_window.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <utility>
#include <vector>

#include <SDL_syswm.h>

#include "backends/desktop/system_clocks.h"
#include "backends/desktop/window_placement.h"
#include "backends/desktop/x11_clipboard.h"
#include "engine/text.h"

namespace tw {

namespace {
constexpr std::int64_t kMousePointer = -1;

// The X server stamps input with its CLOCK_MONOTONIC in 32-bit milliseconds.
// That reading, in µs (the middle of its millisecond), when it is plausible:
// not ahead of now and at most a few seconds old; otherwise nothing.
std::optional<std::int64_t> fromServerTime(std::uint32_t serverMs) {
    const std::int64_t nowUs = monotonicNs() / 1000;
    const std::uint32_t ago = static_cast<std::uint32_t>(nowUs / 1000) - serverMs;
    if (ago > 5000) return std::nullopt;
    return std::min(nowUs, (nowUs / 1000 - ago) * 1000 + 500);
}

// Drops the last code point of UTF-8 text (a stray continuation byte counts as one).
void popCodePoint(std::string& s) {
    if (s.empty()) return;
    std::size_t i = s.size() - 1;
    while (i > 0 && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80 && s.size() - i < 4) --i;
    s.erase(i);
}

// The first `limit` code points (0: no limit).
std::string limitCodePoints(std::string s, int limit) {
    if (limit <= 0 || codePointCount(s) <= static_cast<std::size_t>(limit)) return s;
    std::string out;
    for (std::size_t i = 0; i < s.size();) {
        std::size_t n = 1;
        while (i + n < s.size() && (static_cast<unsigned char>(s[i + n]) & 0xC0) == 0x80 && n < 4) ++n;
        if (codePointCount(out) >= static_cast<std::size_t>(limit)) break;
        out.append(s, i, n);
        i += n;
    }
    return out;
}
}  // namespace

DesktopWindow::DesktopWindow(const PictureSource& pictures) : pictures_(pictures) {}

DesktopWindow::~DesktopWindow() {
    scene_.reset();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    presenter_.reset();  // before the window it draws to
    if (window_) SDL_DestroyWindow(window_);
}

bool DesktopWindow::open(const std::string& title, int width, int height) {
    // Drawing on the window's own surface keeps GL (and Mesa's 100 MB) out.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "tockwise: window: SDL video failed: %s\n", SDL_GetError());
        return false;
    }
    // The window system's own events, for the time it stamped each press with.
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    // The first window fits the primary screen's work area, title bar and all.
    ScreenRect first{0, 0, width, height};
    if (SDL_Rect usable{}; SDL_GetDisplayUsableBounds(0, &usable) == 0)
        first = firstWindowPlace(width, height, {usable.x, usable.y, usable.w, usable.h}, kAssumedFrame);
    else
        first.x = first.y = SDL_WINDOWPOS_CENTERED;
    window_ = SDL_CreateWindow(title.c_str(), first.x, first.y, first.w, first.h,
                               SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window_) {
        std::fprintf(stderr, "tockwise: window: cannot open: %s\n", SDL_GetError());
        return false;
    }
    SDL_SetWindowMinimumSize(window_, 240, 320);
    frameCheckPending_ = true;
    // SDL holds the screen saver off by default; the run loop does so only while a clock runs.
    SDL_EnableScreenSaver();
    SDL_StopTextInput();  // on until a field is focused
    presenter_ = std::make_unique<X11Presenter>(window_);
    if (!presenter_->ready()) presenter_.reset();
    return makeRenderer();
}

bool DesktopWindow::makeRenderer() {
    scene_.reset();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    renderer_ = nullptr;
    surface_ = nullptr;
    if (presenter_) {
        int w = 0, h = 0;
        SDL_GetWindowSize(window_, &w, &h);
        surface_ = presenter_->surface(w, h);
        if (!surface_) presenter_.reset();  // SDL's surface from now on
    }
    if (!surface_) surface_ = SDL_GetWindowSurface(window_);
    if (surface_) renderer_ = SDL_CreateSoftwareRenderer(surface_);
    if (!renderer_) {
        std::fprintf(stderr, "tockwise: window: no software renderer: %s\n", SDL_GetError());
        return false;
    }
    scene_ = std::make_unique<SceneRenderer>(renderer_, pictures_, colors_, surface_);
    fullRedraw_ = true;
    return true;
}

void DesktopWindow::setSceneColors(const SceneColors& colors) {
    colors_ = colors;
    if (renderer_) makeRenderer();
}

std::int64_t DesktopWindow::refreshPeriodNs() const {
    SDL_DisplayMode mode{};
    int rate = 60;
    if (window_ && SDL_GetWindowDisplayMode(window_, &mode) == 0 && mode.refresh_rate > 0) rate = mode.refresh_rate;
    return 1'000'000'000 / rate;
}

Object* DesktopWindow::liveObject(ObjectId id) const { return engine_ && id ? engine_->find(id) : nullptr; }

bool DesktopWindow::handle(const SDL_Event& e) {
    switch (e.type) {
        case SDL_QUIT:
            closeRequested_ = true;
            return true;
        case SDL_WINDOWEVENT:
            // A window manager tells its frame only once the window is shown.
            keepFrameOnScreen();
            switch (e.window.event) {
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    makeRenderer();
                    if (engine_) engine_->displayResized();
                    return true;
                case SDL_WINDOWEVENT_EXPOSED:
                    fullRedraw_ = true;
                    return true;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    if (engine_) engine_->queueFocus(e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED);
                    return true;
                default:
                    return false;
            }
        case SDL_SYSWMEVENT:
            // Seen just before SDL's own event for the same X event: keep the
            // server's time of a press, so a busy main thread charges no one.
#if defined(SDL_VIDEO_DRIVER_X11)
            if (e.syswm.msg && e.syswm.msg->subsystem == SDL_SYSWM_X11) {
                const XEvent& x = e.syswm.msg->msg.x11.event;
                if (x.type == ButtonPress) pressStampUs_ = fromServerTime(static_cast<std::uint32_t>(x.xbutton.time));
                if (x.type == KeyPress) pressStampUs_ = fromServerTime(static_cast<std::uint32_t>(x.xkey.time));
            }
#endif
            return false;
        case SDL_MOUSEBUTTONDOWN: {
            const std::optional<std::int64_t> stamp = std::exchange(pressStampUs_, std::nullopt);
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return false;
            pointerDown(kMousePointer, e.button.x, e.button.y, stamp);
            return true;
        }
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return false;
            pointerUp(kMousePointer, e.button.x, e.button.y);
            return true;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID || presses_.empty()) return false;
            pointerMove(kMousePointer, e.motion.x, e.motion.y);
            return true;
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION: {
            int x = static_cast<int>(e.tfinger.x * width()), y = static_cast<int>(e.tfinger.y * height());
            std::int64_t id = static_cast<std::int64_t>(e.tfinger.fingerId) & 0x7FFFFFFFFFFFFFFF;
            if (e.type == SDL_FINGERDOWN) pointerDown(id, x, y);
            if (e.type == SDL_FINGERUP) pointerUp(id, x, y);
            if (e.type == SDL_FINGERMOTION) pointerMove(id, x, y);
            return true;
        }
        case SDL_KEYDOWN:
            return keyDown(e.key, std::exchange(pressStampUs_, std::nullopt));
        case SDL_KEYUP:
            if (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK) {
                escapeDown_ = false;
                backTaken_ = false;
                return true;
            }
            return false;
        case SDL_TEXTINPUT:
            if (!liveObject(focused_)) return false;
            composition_.clear();
            edit(editedText() + e.text.text);
            return true;
        case SDL_TEXTEDITING:
            if (!liveObject(focused_)) return false;
            composition_ = e.edit.text;
            return true;
        default:
            return e.type >= SDL_USEREVENT;
    }
}

const char* DesktopWindow::keyAction(SDL_Keycode sym) {
    switch (sym) {
        case SDLK_LSHIFT:
        case SDLK_z:
            return "left";
        case SDLK_RSHIFT:
        case SDLK_m:
            return "right";
        case SDLK_SPACE:
            return "space";
        case SDLK_p:
            return "pause";
        case SDLK_y:
            return "yes";
        case SDLK_n:
            return "no";
        default:
            return nullptr;
    }
}

void DesktopWindow::setFullscreen(bool on) {
    if (!window_) return;
    SDL_Rect r{};
    if (on && windowedPlace(r.x, r.y, r.w, r.h)) windowedPlace_ = r;
    SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

namespace {
std::vector<ScreenRect> workAreas() {
    std::vector<ScreenRect> out;
    for (int i = 0, n = SDL_GetNumVideoDisplays(); i < n; ++i)
        if (SDL_Rect r{}; SDL_GetDisplayUsableBounds(i, &r) == 0) out.push_back({r.x, r.y, r.w, r.h});
    return out;
}

// The frame the window manager draws, once it has said; nothing before that
// or without a window manager.
std::optional<FrameRoom> knownFrame(SDL_Window* window) {
    FrameRoom f;
    if (SDL_GetWindowBordersSize(window, &f.top, &f.left, &f.bottom, &f.right) != 0 || f == FrameRoom{})
        return std::nullopt;
    return f;
}
}  // namespace

void DesktopWindow::place(int x, int y, int w, int h) {
    if (!window_) return;
    // Clamped to the screens there are now: the place was kept on another desktop.
    const ScreenRect r = clampWindowPlace({x, y, w, h}, workAreas(), knownFrame(window_).value_or(kAssumedFrame));
    SDL_SetWindowSize(window_, r.w, r.h);
    SDL_SetWindowPosition(window_, r.x, r.y);
    windowedPlace_ = SDL_Rect{r.x, r.y, r.w, r.h};
    frameCheckPending_ = true;
}

void DesktopWindow::keepFrameOnScreen() {
    if (!frameCheckPending_ || !window_ || fullscreen()) return;
    const std::optional<FrameRoom> frame = knownFrame(window_);
    if (!frame) return;
    frameCheckPending_ = false;
    ScreenRect now;
    if (!windowedPlace(now.x, now.y, now.w, now.h)) return;
    const ScreenRect fixed = clampWindowPlace(now, workAreas(), *frame);
    if (fixed == now) return;
    SDL_SetWindowSize(window_, fixed.w, fixed.h);
    SDL_SetWindowPosition(window_, fixed.x, fixed.y);
}

bool DesktopWindow::windowedPlace(int& x, int& y, int& w, int& h) const {
    if (!window_) return false;
    if (fullscreen()) {
        if (!windowedPlace_) return false;
        x = windowedPlace_->x, y = windowedPlace_->y, w = windowedPlace_->w, h = windowedPlace_->h;
        return true;
    }
    SDL_GetWindowPosition(window_, &x, &y);
    SDL_GetWindowSize(window_, &w, &h);
#if defined(SDL_VIDEO_DRIVER_X11)
    // After full screen SDL may still report the screen's size (without a
    // window manager nothing tells it otherwise): the X server knows.
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window_, &info) && info.subsystem == SDL_SYSWM_X11) {
        XWindowAttributes a;
        Window child;
        if (XGetWindowAttributes(info.info.x11.display, info.info.x11.window, &a) &&
            XTranslateCoordinates(info.info.x11.display, info.info.x11.window, a.root, 0, 0, &x, &y, &child)) {
            w = a.width;
            h = a.height;
        }
    }
#endif
    return w > 0 && h > 0;
}

bool DesktopWindow::fullscreen() const {
    return window_ && (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
}

std::vector<ObjectId> DesktopWindow::reachableControls() const {
    std::vector<ObjectId> out;
    if (!scene_) return out;
    for (const DrawItem& item : scene_->items()) {
        if (item.control != item.id) continue;
        Object* o = liveObject(item.id);
        if (!o || (o->button && !o->button->interactable)) continue;
        // Only what a tap at its centre would reach: nothing under a modal panel.
        if (scene_->hitTest(item.box.x + item.box.w / 2, item.box.y + item.box.h / 2) != item.id) continue;
        out.push_back(item.id);
    }
    return out;
}

bool DesktopWindow::moveKeyFocus(bool backwards) {
    std::vector<ObjectId> controls = reachableControls();
    if (controls.empty()) {
        keyFocus_ = 0;
        return true;
    }
    auto at = std::find(controls.begin(), controls.end(), keyFocus_);
    std::size_t i = 0;
    if (at == controls.end())
        i = backwards ? controls.size() - 1 : 0;
    else
        i = (static_cast<std::size_t>(at - controls.begin()) + (backwards ? controls.size() - 1 : 1)) % controls.size();
    keyFocus_ = controls[i];
    return true;
}

bool DesktopWindow::keyDown(const SDL_KeyboardEvent& key, std::optional<std::int64_t> stamp) {
    SDL_Keycode sym = key.keysym.sym;
    if (sym == SDLK_ESCAPE || sym == SDLK_AC_BACK) {
        // As Back on a phone: it closes the advert, panel or question on top
        // first, and only with nothing to close is it the app's key.
        if (!key.repeat && !escapeDown_ && engine_ && engine_->queueBack(stamp)) backTaken_ = true;
        if (backTaken_) return true;
        escapeDown_ = true;
        escapeLatched_ = true;
        return true;
    }
    if (sym == SDLK_F11) {
        if (!key.repeat) setFullscreen(!fullscreen());
        return true;
    }
    if (!liveObject(focused_)) {
        if (key.repeat || !engine_) return false;
        if (const char* action = keyAction(sym)) return engine_->queueKeyAction(action, stamp) > 0;
        if (sym == SDLK_TAB) return moveKeyFocus((key.keysym.mod & KMOD_SHIFT) != 0);
        if (sym == SDLK_RETURN || sym == SDLK_KP_ENTER) {
            if (std::vector<ObjectId> reach = reachableControls();
                std::find(reach.begin(), reach.end(), keyFocus_) == reach.end())
                return false;
            Object* target = liveObject(keyFocus_);
            if (target->inputField) {
                focus(target->id());
                return true;
            }
            engine_->queueClick(target->id());
            return true;
        }
        return false;
    }
    if (sym == SDLK_BACKSPACE) {
        std::string text = editedText();
        if (text.empty()) return false;
        popCodePoint(text);
        edit(std::move(text));
        return true;
    }
    if (sym == SDLK_v && (key.keysym.mod & KMOD_CTRL)) {
        std::string pasted = clipboardText(window_);
        // A field holds one line: line breaks in pasted text become spaces.
        std::replace(pasted.begin(), pasted.end(), '\n', ' ');
        std::erase(pasted, '\r');
        if (pasted.empty()) return true;
        std::string text;
        text.reserve(editedText().size() + pasted.size());
        (text += editedText()) += pasted;
        std::string().swap(pasted);  // a long paste is held once, not twice, from here on
        edit(std::move(text));
        return true;
    }
    if (sym == SDLK_RETURN || sym == SDLK_KP_ENTER || sym == SDLK_TAB) {
        focus(0);
        return true;
    }
    return false;
}

void DesktopWindow::frameDone() { escapeLatched_ = false; }

bool DesktopWindow::isHeld(std::string_view key) const {
    return key == "escape" && (escapeDown_ || escapeLatched_ || scriptEscape_);
}

void DesktopWindow::holdKey(bool held) {
    if (held && !scriptEscape_ && engine_ && engine_->queueBack()) return;
    scriptEscape_ = held;
}

void DesktopWindow::pointerDown(std::int64_t pointer, int x, int y, std::optional<std::int64_t> stamp) {
    if (!scene_ || !engine_) return;
    Object* target = liveObject(scene_->hitTest(x, y));
    if (target && target->inputField) {
        focus(target->id());
        return;
    }
    if (focused_) focus(0);
    if (!target || !target->button) return;
    // A press-down button acts now, and whether it may is the engine's to
    // say when the click is delivered: a player's button that the other
    // player's press, still queued, is about to enable must not be lost.
    if (target->button->actOnPress) {
        engine_->queueClick(target->id(), stamp);
        presses_[pointer] = Press{target->id(), true, true};
        return;
    }
    if (!target->button->interactable) return;
    Press press{target->id(), false, true};
    presses_[pointer] = press;
}

void DesktopWindow::pointerUp(std::int64_t pointer, int x, int y) {
    auto it = presses_.find(pointer);
    if (it == presses_.end()) return;
    Press press = it->second;
    presses_.erase(it);
    if (press.fired || !scene_ || !engine_) return;
    if (scene_->hitTest(x, y) == press.target) engine_->queueClick(press.target);
}

void DesktopWindow::pointerMove(std::int64_t pointer, int x, int y) {
    auto it = presses_.find(pointer);
    if (it == presses_.end() || !scene_) return;
    it->second.over = scene_->hitTest(x, y) == it->second.target;
}

void DesktopWindow::focus(ObjectId field) {
    if (field == focused_) return;
    focused_ = field;
    composition_.clear();
    if (field) {
        SDL_Rect box{};
        if (drawnBox(field, box)) SDL_SetTextInputRect(&box);
        SDL_StartTextInput();
    } else {
        SDL_StopTextInput();
    }
}

const std::string& DesktopWindow::editedText() const {
    static const std::string none;
    if (engine_ && pendingFrame_ == engine_->frameCount()) return pendingText_;
    Object* field = liveObject(focused_);
    return field && field->inputField ? field->inputField->text : none;
}

void DesktopWindow::edit(std::string text) {
    Object* field = liveObject(focused_);
    if (!field || !field->inputField || !engine_) return;
    text = limitCodePoints(std::move(text), field->inputField->characterLimit);
    if (text == editedText()) return;
    pendingText_ = text;
    pendingFrame_ = engine_->frameCount();
    engine_->queueTextEdit(focused_, std::move(text));
}

void DesktopWindow::replaceFocusedText(const std::string& text) { edit(text); }

bool DesktopWindow::drawnBox(ObjectId id, SDL_Rect& box) const {
    if (!scene_) return false;
    for (const DrawItem& item : scene_->items())
        if (item.id == id) {
            box = item.box;
            return true;
        }
    return false;
}

ObjectId DesktopWindow::hitAt(int x, int y) const { return scene_ ? scene_->hitTest(x, y) : 0; }

void DesktopWindow::draw(Engine& engine) {
    if (!scene_) return;
    // The edit the field has taken: no copy of a long text kept past its frame.
    if (engine_ && pendingFrame_ != engine_->frameCount()) std::string().swap(pendingText_);
    DrawState state;
    for (const auto& [pointer, press] : presses_)
        if (press.over) state.pressed.push_back(press.target);
    state.focused = focused_;
    state.keyFocus = keyFocus_;
    state.composition = composition_;
    scene_->layout(engine, width(), height(), state);
    // A focused field that went away takes the keyboard with it.
    SDL_Rect focusedBox{};
    if (focused_ && !drawnBox(focused_, focusedBox)) focus(0);
    std::vector<SDL_Rect> regions = scene_->damage(fullRedraw_);
    fullRedraw_ = false;
    if (regions.empty()) {
        ++stats_.skipped;
        return;
    }
    if (presenter_) presenter_->awaitRead();
    scene_->draw(regions);
    ++stats_.draws;
    for (const SDL_Rect& r : regions) stats_.pixels += static_cast<std::uint64_t>(r.w) * r.h;
    if (presenter_)
        presenter_->present(regions.data(), static_cast<int>(regions.size()));
    else
        SDL_UpdateWindowSurfaceRects(window_, regions.data(), static_cast<int>(regions.size()));
    if (!stats_.firstPresentNs) stats_.firstPresentNs = realtimeNs();
}

int DesktopWindow::width() const { return surface_ ? surface_->w : 0; }
int DesktopWindow::height() const { return surface_ ? surface_->h : 0; }

bool DesktopWindow::capture(int w, int h, RgbImage& out) {
    if (!renderer_ || w <= 0 || h <= 0) return false;
    SDL_Rect r{0, 0, std::min(w, width()), std::min(h, height())};
    if (r.w <= 0 || r.h <= 0) return false;
    out.width = r.w;
    out.height = r.h;
    out.pixels.assign(static_cast<std::size_t>(r.w) * r.h * 3, 0);
    return SDL_RenderReadPixels(renderer_, &r, SDL_PIXELFORMAT_RGB24, out.pixels.data(), r.w * 3) == 0;
}

}  // namespace tw
