#include "backends/desktop/desktop_window.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <utility>
#include <vector>

#include <SDL_syswm.h>

#include "backends/desktop/system_clocks.h"
#include "backends/desktop/window_placement.h"

namespace tw {

namespace {
// The X server stamps input with its CLOCK_MONOTONIC in 32-bit milliseconds.
// That reading, in µs (the middle of its millisecond), when it is plausible:
// not ahead of now and at most a few seconds old; otherwise nothing.
std::optional<std::int64_t> fromServerTime(std::uint32_t serverMs) {
    const std::int64_t nowUs = monotonicNs() / 1000;
    const std::uint32_t ago = static_cast<std::uint32_t>(nowUs / 1000) - serverMs;
    if (ago > 5000) return std::nullopt;
    return std::min(nowUs, (nowUs / 1000 - ago) * 1000 + 500);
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
    else first.x = first.y = SDL_WINDOWPOS_CENTERED;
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
        case SDL_QUIT: closeRequested_ = true; return true;
        case SDL_WINDOWEVENT: return windowEvent(e.window);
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
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        case SDL_MOUSEMOTION:
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION: return pointerEvent(e);
        case SDL_KEYDOWN:
        case SDL_KEYUP:
        case SDL_TEXTINPUT:
        case SDL_TEXTEDITING: return keyEvent(e);
        default: return e.type >= SDL_USEREVENT;
    }
}

bool DesktopWindow::windowEvent(const SDL_WindowEvent& e) {
    // A window manager tells its frame only once the window is shown.
    keepFrameOnScreen();
    switch (e.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            makeRenderer();
            if (engine_) engine_->displayResized();
            return true;
        case SDL_WINDOWEVENT_EXPOSED: fullRedraw_ = true; return true;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
        case SDL_WINDOWEVENT_FOCUS_LOST:
            if (engine_) engine_->queueFocus(e.event == SDL_WINDOWEVENT_FOCUS_GAINED);
            return true;
        default: return false;
    }
}

namespace {
// Whether a window manager runs (one that says so, as EWMH asks): without
// one nothing acts on SDL's request for full screen.
bool windowManagerRuns(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return true;
    ::Display* d = info.info.x11.display;
    const Atom check = XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == None) return false;
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    const bool found = XGetWindowProperty(d, DefaultRootWindow(d), check, 0, 1, False, AnyPropertyType, &type,
                                          &format, &items, &after, &data) == Success &&
                       items > 0;
    if (data) XFree(data);
    return found;
#else
    (void)window;
    return true;
#endif
}
}  // namespace

void DesktopWindow::setFullscreen(bool on) {
    if (!window_ || on == fullscreen()) return;
    SDL_Rect r{};
    if (on && windowedPlace(r.x, r.y, r.w, r.h)) windowedPlace_ = r;
    if (on && !windowManagerRuns(window_)) {
        // Nothing would act on the request: the window covers its display itself.
        SDL_Rect screen{};
        if (SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(window_)), &screen) != 0) return;
        coversScreen_ = true;
        SDL_SetWindowBordered(window_, SDL_FALSE);
        SDL_SetWindowPosition(window_, screen.x, screen.y);
        SDL_SetWindowSize(window_, screen.w, screen.h);
        return;
    }
    if (!on && coversScreen_) {
        coversScreen_ = false;
        SDL_SetWindowBordered(window_, SDL_TRUE);
        if (windowedPlace_) {
            SDL_SetWindowSize(window_, windowedPlace_->w, windowedPlace_->h);
            SDL_SetWindowPosition(window_, windowedPlace_->x, windowedPlace_->y);
        }
        return;
    }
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
    if (!window_) return false;
    return coversScreen_ ||
           (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
}

bool DesktopWindow::drawnBox(ObjectId id, SDL_Rect& box) const {
    if (!scene_) return false;
    for (const DrawItem& item : scene_->items())
        if (item.id == id) {
            box = item.box;
            return true;
        }
    return false;
}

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
    if (Object* field = liveObject(focused_); field && field->inputField) {
        followText(fieldEdit_, field->inputField->text);
        if (fieldEdit_.caret < fieldEdit_.text.size()) state.caret = fieldEdit_.caret;
        state.selectionStart = fieldEdit_.selectionStart();
        state.selectionEnd = fieldEdit_.selectionEnd();
    }
    scene_->layout(engine, width(), height(), state);
    // A focused field that went away takes the keyboard with it.
    SDL_Rect focusedBox{};
    if (focused_ && !drawnBox(focused_, focusedBox)) focus(0);
    // A field that asks for the keyboard gets it the first time it shows.
    if (!focused_)
        for (const DrawItem& item : scene_->items())
            if (item.object && item.object->inputField && item.object->inputField->takesFocus &&
                item.control == item.id && item.id != autoFocused_ &&
                scene_->hitTest(item.box.x + item.box.w / 2, item.box.y + item.box.h / 2) == item.id) {
                autoFocused_ = item.id;
                focus(item.id);
                break;
            }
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
    if (presenter_) presenter_->present(regions.data(), static_cast<int>(regions.size()));
    else SDL_UpdateWindowSurfaceRects(window_, regions.data(), static_cast<int>(regions.size()));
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
