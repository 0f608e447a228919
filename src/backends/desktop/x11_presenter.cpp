/*
 * Shows frames in an X11 window from memory shared with the X server, so the pixels are not sent
 * over the connection. The caller gets a surface of the window's size, draws into it and presents
 * the changed rectangles. present returns without waiting, and the server may still be reading, so
 * awaitRead must come before the next drawing into the same pixels. When the constructor finds the
 * window or server unsuitable, ready() is false and surface() gives null.
 */
#include "backends/desktop/x11_presenter.h"

#include <SDL_syswm.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <xcb/shm.h>
#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace tw {

namespace {
// The visual of 8 bits each of red, green and blue in a 32-bit pixel, as
// RGB888 lays them out.
bool rgb888(const xcb_setup_t* setup, xcb_visualid_t id, std::uint8_t depth) {
    // The masks alone are not enough: a server may pack a depth of 24 into 24 bits per pixel, and
    // the surface's four-byte pixels would not match.
    bool pixels32 = false;
    for (auto f = xcb_setup_pixmap_formats_iterator(setup); f.rem; xcb_format_next(&f))
        if (f.data->depth == depth) pixels32 = f.data->bits_per_pixel == 32;
    if (!pixels32) return false;
    for (auto s = xcb_setup_roots_iterator(setup); s.rem; xcb_screen_next(&s))
        for (auto d = xcb_screen_allowed_depths_iterator(s.data); d.rem; xcb_depth_next(&d))
            for (auto v = xcb_depth_visuals_iterator(d.data); v.rem; xcb_visualtype_next(&v))
                if (v.data->visual_id == id)
                    return (v.data->_class == XCB_VISUAL_CLASS_TRUE_COLOR ||
                            v.data->_class == XCB_VISUAL_CLASS_DIRECT_COLOR) &&
                           v.data->red_mask == 0xFF0000 && v.data->green_mask == 0x00FF00 &&
                           v.data->blue_mask == 0x0000FF;
    return false;
}
}  // namespace

struct X11Presenter::State {
    xcb_connection_t* conn = nullptr;
    xcb_window_t window = 0;
    xcb_gcontext_t gc = 0;
    std::uint8_t depth = 0;
    // Compared in awaitRead to tell the note from errors.
    std::uint8_t completion = 0;  // the event type of the server's note
    xcb_shm_seg_t segment = 0;    // 0: none attached
    void* pixels = nullptr;
    // Wraps `pixels` without owning them.
    SDL_Surface* surface = nullptr;
    bool reading = false;  // the server may still be reading the image

    // The surface goes first because it points into the shared memory. Each member is tested and
    // cleared, so a half-built image or none at all can be passed through here too. A read still
    // in progress must have been awaited before.
    void freeImage() {
        if (surface) SDL_FreeSurface(surface);
        surface = nullptr;
        if (segment) {
            xcb_shm_detach(conn, segment);
            xcb_flush(conn);
        }
        segment = 0;
        if (pixels) shmdt(pixels);
        pixels = nullptr;
    }
};

X11Presenter::X11Presenter(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
    auto s = std::make_unique<State>();
    // A connection of its own keeps the completion notes out of SDL's event queue, where awaitRead
    // could not find them.
    s->conn = xcb_connect(DisplayString(info.info.x11.display), nullptr);
    if (xcb_connection_has_error(s->conn)) {
        // xcb returns a connection object even when connecting failed, and it still has to be
        // released.
        xcb_disconnect(s->conn);
        return;
    }
    s->window = static_cast<xcb_window_t>(info.info.x11.window);
    auto* version = xcb_shm_query_version_reply(s->conn, xcb_shm_query_version(s->conn), nullptr);
    auto* attributes =
        xcb_get_window_attributes_reply(s->conn, xcb_get_window_attributes(s->conn, s->window), nullptr);
    auto* geometry = xcb_get_geometry_reply(s->conn, xcb_get_geometry(s->conn, s->window), nullptr);
    const bool usable = version && attributes && geometry &&
                        rgb888(xcb_get_setup(s->conn), attributes->visual, geometry->depth);
    if (geometry) s->depth = geometry->depth;
    std::free(version);
    std::free(attributes);
    std::free(geometry);
    // The extension data belongs to xcb and is not freed, unlike the three replies above.
    const xcb_query_extension_reply_t* shm = usable ? xcb_get_extension_data(s->conn, &xcb_shm_id) : nullptr;
    if (!shm || !shm->present) {
        xcb_disconnect(s->conn);
        return;
    }
    // The server assigns extension event numbers at run time, so the type is the extension's first
    // event plus the offset.
    s->completion = static_cast<std::uint8_t>(shm->first_event + XCB_SHM_COMPLETION);
    s->gc = xcb_generate_id(s->conn);
    xcb_create_gc(s->conn, s->gc, s->window, 0, nullptr);
    // Set only once everything has succeeded; the early returns leave s_ empty, which the other
    // methods check.
    s_ = std::move(s);
}

X11Presenter::~X11Presenter() {
    if (!s_) return;
    awaitRead();
    s_->freeImage();
    xcb_free_gc(s_->conn, s_->gc);
    xcb_disconnect(s_->conn);
}

bool X11Presenter::ready() const { return s_ != nullptr; }

SDL_Surface* X11Presenter::surface(int w, int h) {
    if (!s_ || w <= 0 || h <= 0) return nullptr;
    State& s = *s_;
    // Returned without waiting for the server: a caller reusing the surface has to call awaitRead
    // itself.
    if (s.surface && s.surface->w == w && s.surface->h == h) return s.surface;
    awaitRead();
    s.freeImage();
    // Widened before multiplying, so the product is not computed in int: 1920 x 1080 gives 8294400
    // bytes.
    const std::size_t bytes = static_cast<std::size_t>(w) * 4 * static_cast<std::size_t>(h);
    const int id = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    if (id < 0) return nullptr;
    void* at = shmat(id, nullptr, 0);
    xcb_generic_error_t* error = nullptr;
    // shmat reports failure as -1, not as null.
    if (at != reinterpret_cast<void*>(-1)) {
        s.pixels = at;
        s.segment = xcb_generate_id(s.conn);
        // A server on another machine cannot attach: that comes back as an error.
        error =
            xcb_request_check(s.conn, xcb_shm_attach_checked(s.conn, s.segment, static_cast<std::uint32_t>(id), 1));
    }
    // The checked attach has waited for the server's answer, so the removal cannot overtake it.
    // Marking the segment now, on failure too, means that no segment outlives the processes using
    // it, even after a crash.
    shmctl(id, IPC_RMID, nullptr);  // gone once both sides let go
    if (!s.pixels || error) {
        std::free(error);
        if (error) s.segment = 0;  // never attached
        s.freeImage();
        return nullptr;
    }
    s.surface = SDL_CreateRGBSurfaceWithFormatFrom(s.pixels, w, h, 32, w * 4, SDL_PIXELFORMAT_RGB888);
    if (!s.surface) s.freeImage();
    return s.surface;
}

void X11Presenter::present(const SDL_Rect* rects, int count) {
    if (!s_ || !s_->surface) return;
    State& s = *s_;
    const SDL_Rect whole{0, 0, s.surface->w, s.surface->h};
    std::vector<SDL_Rect> parts;
    // Rectangles outside the image are dropped before sending, because the note is tied to the
    // last request. With three rectangles and the third outside, the second one must ask for it.
    for (int i = 0; i < count; ++i)
        if (SDL_Rect r; SDL_IntersectRect(&rects[i], &whole, &r)) parts.push_back(r);
    for (std::size_t i = 0; i < parts.size(); ++i) {
        // Source and destination offsets are the same, since the image covers the window from its
        // top-left corner.
        const SDL_Rect& r = parts[i];
        // The last one asks for the note that the server has read the image.
        xcb_shm_put_image(
            s.conn, s.window, s.gc, static_cast<std::uint16_t>(whole.w), static_cast<std::uint16_t>(whole.h),
            static_cast<std::uint16_t>(r.x), static_cast<std::uint16_t>(r.y), static_cast<std::uint16_t>(r.w),
            static_cast<std::uint16_t>(r.h), static_cast<std::int16_t>(r.x), static_cast<std::int16_t>(r.y), s.depth,
            XCB_IMAGE_FORMAT_Z_PIXMAP, i + 1 == parts.size() ? 1 : 0, s.segment, 0);
    }
    // With nothing sent no note will come, so `reading` must not be set.
    if (parts.empty()) return;
    xcb_flush(s.conn);
    s.reading = true;
}

// Looks first for a note that has already arrived, which costs no wait. Failing that, it asks a
// question and waits for the answer: the server handles a connection's requests in order, so the
// images were read before it. The final loop discards the late note, which would otherwise pass
// for that of the next present.
void X11Presenter::awaitRead() {
    if (!s_ || !s_->reading) return;
    State& s = *s_;
    s.reading = false;
    // Our connection carries nothing but the notes (and errors, say for a
    // window gone): one note is outstanding at most.
    while (xcb_generic_event_t* e = xcb_poll_for_event(s.conn)) {
        // The mask drops the top bit, which marks events sent by another client.
        const bool note = (e->response_type & 0x7F) == s.completion;
        std::free(e);
        if (note) return;
    }
    // Not come yet: a round trip, after which everything sent has been read.
    std::free(xcb_get_input_focus_reply(s.conn, xcb_get_input_focus(s.conn), nullptr));
    while (xcb_generic_event_t* e = xcb_poll_for_queued_event(s.conn)) std::free(e);
}

}  // namespace tw
