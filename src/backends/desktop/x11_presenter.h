// Puts the window's pixels on the X server from a shared-memory image of our
// own, over an XCB connection of our own. SDL's window surface does the same but
// waits for the server after every update (a round trip, and a second wakeup
// a second for a running clock); here the server's note that it has read
// the image waits unread in our connection until the next draw needs the
// image again, so an update costs one write and the check one read.
// Not ready off X11, without MIT-SHM, or on a visual other than 24 bits of
// red, green and blue in 32-bit pixels (SDL's window on Xvfb is DirectColor,
// written the same way): the window then keeps SDL's surface.
#pragma once

#include <SDL.h>

#include <memory>

namespace tw {

class X11Presenter {
public:
    explicit X11Presenter(SDL_Window* window);
    ~X11Presenter();
    X11Presenter(const X11Presenter&) = delete;
    X11Presenter& operator=(const X11Presenter&) = delete;

    bool ready() const;
    // An RGB888 surface of w x h over the shared image, made anew when the
    // size changes (the old one is freed); nullptr when that fails.
    SDL_Surface* surface(int w, int h);
    // Sends the rectangles of the surface to the window; returns at once.
    void present(const SDL_Rect* rects, int count);
    // Returns once the server has read what was last sent, so the surface
    // may be written: at once when its note has come.
    void awaitRead();

private:
    struct State;
    std::unique_ptr<State> s_;
};

}  // namespace tw
