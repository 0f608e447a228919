// Presses a window's two halves through XTest at known CLOCK_MONOTONIC times,
// as a player would: one start press on Black's half (top), then MOVES
// presses alternating White's half (bottom) and Black's. Think times come
// from a seeded RNG. Prints one line a press: "press INDEX SIDE BEFORE_NS
// AFTER_NS", read just before sending it and right after XSync returns (the
// server has then handled it and queued it to the window's client).
//
//   xtest_presser WINDOW_ID MOVES [SEED] [MIN_MS] [MAX_MS]
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <random>

namespace {

std::int64_t nowNs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<std::int64_t>(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

void sleepUntil(std::int64_t ns) {
    timespec ts{static_cast<time_t>(ns / 1'000'000'000), static_cast<long>(ns % 1'000'000'000)};
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr) == EINTR) {}
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s WINDOW_ID MOVES [SEED] [MIN_MS] [MAX_MS]\n", argv[0]);
        return 2;
    }
    const Window win = std::strtoul(argv[1], nullptr, 0);
    const int moves = std::atoi(argv[2]);
    const unsigned seed = argc > 3 ? static_cast<unsigned>(std::strtoul(argv[3], nullptr, 0)) : 1;
    const int minMs = argc > 4 ? std::atoi(argv[4]) : 40;
    const int maxMs = argc > 5 ? std::atoi(argv[5]) : 400;

    Display* dpy = XOpenDisplay(nullptr);
    if (!dpy) {
        std::fprintf(stderr, "cannot open the display\n");
        return 1;
    }
    int ev = 0, err = 0, major = 0, minor = 0;
    if (!XTestQueryExtension(dpy, &ev, &err, &major, &minor)) {
        std::fprintf(stderr, "the X server has no XTest\n");
        return 1;
    }
    XWindowAttributes attr{};
    if (!XGetWindowAttributes(dpy, win, &attr)) {
        std::fprintf(stderr, "no window 0x%lx\n", win);
        return 1;
    }
    int rootX = 0, rootY = 0;
    Window child = 0;
    XTranslateCoordinates(dpy, win, attr.root, 0, 0, &rootX, &rootY, &child);
    const int screen = XScreenNumberOfScreen(attr.screen);
    const int cx = rootX + attr.width / 2;
    const int blackY = rootY + attr.height / 4;      // top half
    const int whiteY = rootY + attr.height * 3 / 4;  // bottom half

    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> think(minMs, maxMs);
    std::uniform_int_distribution<int> longThink(1500, 3000);
    std::uniform_int_distribution<int> oneIn(0, 39);

    // side 2 is the start press, then 1, 2, 1, ...
    auto moveTo = [&](int side) {
        XTestFakeMotionEvent(dpy, screen, cx, side == 2 ? blackY : whiteY, CurrentTime);
        XSync(dpy, False);
    };
    moveTo(2);
    std::int64_t due = nowNs() + 200'000'000;
    for (int i = 0; i <= moves; ++i) {
        const int side = i == 0 ? 2 : (i % 2 == 1 ? 1 : 2);
        sleepUntil(due);
        const std::int64_t before = nowNs();
        XTestFakeButtonEvent(dpy, 1, True, CurrentTime);
        XSync(dpy, False);
        const std::int64_t after = nowNs();
        XTestFakeButtonEvent(dpy, 1, False, CurrentTime);
        XSync(dpy, False);
        std::printf("press %d %d %lld %lld\n", i, side, static_cast<long long>(before),
                    static_cast<long long>(after));
        if (i < moves) moveTo(side == 1 ? 2 : 1);
        const int ms = oneIn(rng) == 0 ? longThink(rng) : think(rng);
        due = after + static_cast<std::int64_t>(ms) * 1'000'000;
    }
    std::fflush(stdout);
    XCloseDisplay(dpy);
    return 0;
}
