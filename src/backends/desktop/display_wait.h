// Sleeping until the X display has input, another thread asks for a frame, or
// a time comes. SDL_WaitEventTimeout reads the display three times around its
// poll (a dozen system calls for a sleep of a second); this polls the
// display's connection and a wake signal once, after checking that nothing
// is already queued in Xlib or SDL, and leaves the reading to the caller.
// Off X11 it is not available and SDL's own wait is used.
#pragma once

#include <SDL.h>

namespace tw {

// A wake-up any thread may send (an eventfd); owned by whoever outlives both
// the threads that signal and the loop that waits.
class WakeSignal {
public:
    WakeSignal();
    ~WakeSignal();
    WakeSignal(const WakeSignal&) = delete;
    WakeSignal& operator=(const WakeSignal&) = delete;
    void signal();
    int fd() const { return fd_; }
    void clear();  // takes the signals sent so far

private:
    int fd_ = -1;
};

class DisplayWait {
public:
    // Also makes SIGINT and SIGTERM, which SDL turns into a quit at its next
    // pump, wake the sleep (until destroyed).
    DisplayWait(SDL_Window* window, WakeSignal* wake);
    ~DisplayWait();
    DisplayWait(const DisplayWait&) = delete;
    DisplayWait& operator=(const DisplayWait&) = delete;
    bool available() const { return fd_ >= 0; }
    // Returns at once when events are already queued; otherwise flushes the
    // display and sleeps until it is readable, the signal is sent, a signal
    // interrupts, or timeoutMs pass (-1: no limit). False when the time
    // passed with nothing come: the display has nothing to read.
    bool sleep(int timeoutMs);

private:
    void* display_ = nullptr;  // the X Display
    int fd_ = -1;
    WakeSignal* wake_;
};

}  // namespace tw
