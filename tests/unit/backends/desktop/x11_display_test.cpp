// The loop's own sleep on the X display and the window's own presenter. They
// need an X server: tests/window/x11_display.sh runs them under a private
// Xvfb; without a display they are skipped.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <thread>

#include "backends/desktop/display_wait.h"
#include "backends/desktop/x11_presenter.h"

namespace tw {
namespace {

struct X11Window {
    SDL_Window* window = nullptr;
    X11Window() {
        if (!std::getenv("DISPLAY")) return;
        setenv("SDL_VIDEODRIVER", "x11", 1);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return;
        window = SDL_CreateWindow("x11 test", 0, 0, 200, 120, SDL_WINDOW_SHOWN);
        SDL_Event e;
        for (int i = 0; i < 50 && window; ++i) {  // mapped and exposed
            while (SDL_PollEvent(&e)) {}
            SDL_Delay(10);
        }
    }
    ~X11Window() {
        if (window) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
};

double secondsOf(const std::function<void()>& f) {
    const auto start = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

TEST(DisplayWait, WakesForAnotherThreadInputATerminationSignalAndWhatIsQueued) {
    X11Window x;
    if (!x.window) GTEST_SKIP() << "no X display";
    WakeSignal wake;
    DisplayWait wait(x.window, &wake);
    ASSERT_TRUE(wait.available());
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);

    EXPECT_FALSE(wait.sleep(30)) << "nothing came: the time ran out";

    std::thread poster([&wake] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        wake.signal();
    });
    bool woke = false;
    EXPECT_LT(secondsOf([&] { woke = wait.sleep(10'000); }), 5.0)
        << "a signal from another thread cuts the sleep short";
    EXPECT_TRUE(woke);
    poster.join();
    EXPECT_FALSE(wait.sleep(30)) << "a signal wakes once";

    SDL_Event pushed{};
    pushed.type = SDL_USEREVENT;
    SDL_PushEvent(&pushed);
    EXPECT_LT(secondsOf([&] { woke = wait.sleep(10'000); }), 5.0) << "an event already queued in SDL";
    EXPECT_TRUE(woke);
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);

    // SIGTERM, which SDL turns into a quit at its next pump, while the loop
    // is not asleep (in a frame): the next sleep ends at once all the same.
    std::raise(SIGTERM);
    EXPECT_LT(secondsOf([&] { woke = wait.sleep(10'000); }), 5.0) << "a termination signal";
    EXPECT_TRUE(woke);
    SDL_PumpEvents();
    EXPECT_TRUE(SDL_HasEvent(SDL_QUIT)) << "SDL's own handler still ran";
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);

    // Input from the server: the window's title changes, and the server tells
    // every client that watches its properties (SDL does).
    SDL_SetWindowTitle(x.window, "x11 test, renamed");
    EXPECT_LT(secondsOf([&] { woke = wait.sleep(10'000); }), 5.0) << "the display has something to read";
    EXPECT_TRUE(woke);
}

// What the presenter sends is what the server shows, after a size change
// too, and the surface may be written again once the server has read it.
TEST(X11Presenter, TheServerShowsWhatWasSent) {
    X11Window x;
    if (!x.window) GTEST_SKIP() << "no X display";
    X11Presenter presenter(x.window);
    ASSERT_TRUE(presenter.ready());
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    ASSERT_TRUE(SDL_GetWindowWMInfo(x.window, &info));
    Display* display = info.info.x11.display;
    auto shown = [&](int px, int py) {
        XImage* image = XGetImage(display, info.info.x11.window, px, py, 1, 1, AllPlanes, ZPixmap);
        if (!image) return 0ul;
        const unsigned long pixel = XGetPixel(image, 0, 0) & 0xFFFFFF;
        XDestroyImage(image);
        return pixel;
    };
    for (int width : {200, 160}) {
        SDL_Surface* surface = presenter.surface(width, 120);
        ASSERT_TRUE(surface);
        ASSERT_EQ(surface->w, width);
        for (const Uint32 colour : {0x123456u, 0xC08040u}) {
            presenter.awaitRead();
            SDL_FillRect(surface, nullptr, 0x000000);
            SDL_Rect part{10, 20, 50, 40};
            SDL_FillRect(surface, &part, colour);
            SDL_Rect whole{0, 0, width, 120};
            presenter.present(&whole, 1);
            presenter.awaitRead();
            EXPECT_EQ(shown(30, 40), colour) << "inside the part, " << width << " wide";
            EXPECT_EQ(shown(5, 5), 0ul) << "outside it";
        }
    }
}

}  // namespace
}  // namespace tw
