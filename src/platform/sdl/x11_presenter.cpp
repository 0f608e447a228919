/*
 * Shows an SDL surface in an X11 window through memory shared with the X server. The constructor
 * opens a connection and checks the window's pixel layout, surface() creates the shared segment
 * and wraps it for SDL, and present() asks the server to copy regions from it. The server does
 * that copying later, so awaitRead() belongs between a present() and the next drawing into the
 * surface or its release.
 */
#include "platform/sdl/x11_presenter.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <cstdio>

namespace tw {

namespace {
// Xlib reports errors through one process-wide handler, whose default ends
// the process. Ours notes an error on our connection (an attach a remote
// server refuses, a window gone) and hands the others to the handler before.
Display* ourDisplay = nullptr;
XErrorHandler handlerBefore = nullptr;
// X errors arrive late. The flag speaks for one request only if XSync runs before it is cleared
// and again after that request, as surface() does.
bool xRequestFailed = false;
int noteError(Display* display, XErrorEvent* e) {
    if (display == ourDisplay) {
        xRequestFailed = true;
        return 0;
    }
    return handlerBefore ? handlerBefore(display, e) : 0;
}
}  // namespace

struct X11Presenter::State {
    Display* display = nullptr;
    Window window = 0;
    Visual* visual = nullptr;
    int depth = 0;
    GC gc = nullptr;
    int completionType = 0;
    XShmSegmentInfo shm{};
    XImage* image = nullptr;
    SDL_Surface* surface = nullptr;
    bool reading = false;  // the server may still be reading the image

    // Also cleans up a half-built state, since each part is released only if present. The SDL
    // surface goes first because it merely points into the segment; XSync makes sure the server
    // has handled the detach before our side unmaps. Callers run awaitRead() beforehand.
    void freeImage() {
        if (surface) SDL_FreeSurface(surface);
        surface = nullptr;
        if (image) {
            XShmDetach(display, &shm);
            XSync(display, False);
            image->data = nullptr;  // the segment's, not Xlib's
            XDestroyImage(image);
            image = nullptr;
        }
        if (shm.shmaddr) shmdt(shm.shmaddr);
        shm = {};
        reading = false;
    }
};

X11Presenter::X11Presenter(SDL_Window* window) {
    SDL_SysWMinfo info;
    // SDL reads this version to know which layout of the struct the caller was built with.
    SDL_VERSION(&info.version);
    // Every early return leaves s_ null; ready() then says false and surface() gives null.
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
    auto s = std::make_unique<State>();
    // A second connection to the same display keeps the completion events out of SDL's event
    // queue, so awaitRead() can collect them itself.
    s->display = XOpenDisplay(DisplayString(info.info.x11.display));
    if (!s->display) return;
    s->window = info.info.x11.window;
    int major = 0, minor = 0;
    Bool pixmaps = False;
    XWindowAttributes a{};
    // The masks have to agree with the SDL format chosen in surface(): red in bits 16 to 23, green
    // in 8 to 15, blue in 0 to 7. The pixels are copied without any conversion.
    if (!XShmQueryVersion(s->display, &major, &minor, &pixmaps) || !XGetWindowAttributes(s->display, s->window, &a) ||
        a.depth != 24 || !a.visual || (a.visual->c_class != TrueColor && a.visual->c_class != DirectColor) || a.visual->red_mask != 0xFF0000 ||
        a.visual->green_mask != 0x00FF00 || a.visual->blue_mask != 0x0000FF) {
        XCloseDisplay(s->display);
        return;
    }
    s->visual = a.visual;
    s->depth = a.depth;
    s->gc = XCreateGC(s->display, s->window, 0, nullptr);
    // Extension events have no fixed number; the server assigns the base at run time.
    s->completionType = XShmGetEventBase(s->display) + ShmCompletion;
    ourDisplay = s->display;
    handlerBefore = XSetErrorHandler(noteError);
    s_ = std::move(s);
}

X11Presenter::~X11Presenter() {
    if (!s_) return;
    // Reading must be over before the memory goes, and freeImage() still needs the connection. Our
    // error handler stays until the connection is closed, so a late error on it is still caught
    // here.
    awaitRead();
    s_->freeImage();
    XFreeGC(s_->display, s_->gc);
    XCloseDisplay(s_->display);
    XSetErrorHandler(handlerBefore);
    ourDisplay = nullptr;
}

bool X11Presenter::ready() const { return s_ != nullptr; }

SDL_Surface* X11Presenter::surface(int w, int h) {
    if (!s_ || w <= 0 || h <= 0) return nullptr;
    State& s = *s_;
    // The same size gives the same surface back without waiting, so the server may still be
    // reading it until awaitRead() has run.
    if (s.surface && s.surface->w == w && s.surface->h == h) return s.surface;
    awaitRead();
    s.freeImage();
    s.image = XShmCreateImage(s.display, s.visual, static_cast<unsigned>(s.depth), ZPixmap, nullptr, &s.shm,
                              static_cast<unsigned>(w), static_cast<unsigned>(h));
    if (!s.image || s.image->bits_per_pixel != 32) {
        if (s.image) XDestroyImage(s.image);
        s.image = nullptr;
        return nullptr;
    }
    // Uses the row length Xlib chose: at 32 bits per pixel, 100 x 50 needs 400 * 50 = 20000 bytes.
    const std::size_t bytes = static_cast<std::size_t>(s.image->bytes_per_line) * static_cast<std::size_t>(h);
    s.shm.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    void* at = s.shm.shmid >= 0 ? shmat(s.shm.shmid, nullptr, 0) : reinterpret_cast<void*>(-1);
    if (at == reinterpret_cast<void*>(-1)) {
        if (s.shm.shmid >= 0) shmctl(s.shm.shmid, IPC_RMID, nullptr);
        XDestroyImage(s.image);
        s.image = nullptr;
        s.shm = {};
        return nullptr;
    }
    s.shm.shmaddr = s.image->data = static_cast<char*>(at);
    s.shm.readOnly = True;
    // A server on another machine cannot attach: that shows as an error.
    XSync(s.display, False);
    xRequestFailed = false;
    XShmAttach(s.display, &s.shm);
    XSync(s.display, False);
    shmctl(s.shm.shmid, IPC_RMID, nullptr);  // gone once both sides let go
    if (xRequestFailed) {
        s.image->data = nullptr;
        XDestroyImage(s.image);
        s.image = nullptr;
        shmdt(s.shm.shmaddr);
        s.shm = {};
        return nullptr;
    }
    s.surface = SDL_CreateRGBSurfaceWithFormatFrom(s.image->data, w, h, 32, s.image->bytes_per_line,
                                                   SDL_PIXELFORMAT_RGB888);
    if (!s.surface) s.freeImage();
    return s.surface;
}

void X11Presenter::present(const SDL_Rect* rects, int count) {
    if (!s_ || !s_->image || count <= 0) return;
    State& s = *s_;
    for (int i = 0; i < count; ++i) {
        SDL_Rect r = rects[i];
        // Clips to the image: on a 200 x 100 surface, a 40 x 40 region at (180, 90) shrinks to 20
        // x 10. A region wholly outside is skipped.
        SDL_Rect whole{0, 0, s.surface->w, s.surface->h};
        if (!SDL_IntersectRect(&r, &whole, &r)) continue;
        // The last one asks for the note that the server has read the image.
        XShmPutImage(s.display, s.window, s.gc, s.image, r.x, r.y, r.x, r.y, static_cast<unsigned>(r.w),
                     static_cast<unsigned>(r.h), i == count - 1 ? True : False);
        s.reading = true;
    }
    XFlush(s.display);
}

void X11Presenter::awaitRead() {
    if (!s_ || !s_->reading) return;
    State& s = *s_;
    XEvent e;
    // Our connection carries nothing else: a note is ours, and the last
    // one sent covers everything before it.
    if (!XCheckTypedEvent(s.display, s.completionType, &e)) XSync(s.display, False);
    // Notes left in the queue would make a later wait end too early. If the last region was
    // clipped away no note was requested, and the XSync above does the waiting.
    while (XCheckTypedEvent(s.display, s.completionType, &e)) {
    }
    s.reading = false;
}

}  // namespace tw
