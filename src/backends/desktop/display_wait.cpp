#include "backends/desktop/display_wait.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>
#include <cerrno>

#include <csignal>
#include <cstdint>

namespace tw {

namespace {
// SDL turns SIGINT and SIGTERM into a quit at its next pump. A sleep that
// runs its time is followed by no pump, so the signal also wakes the sleep:
// our handler writes to the wake signal and hands over to SDL's (which puts
// itself back, and the quit that follows ends the loop).
int signalWakeFd = -1;
struct sigaction before[2];
constexpr int kQuitSignals[2] = {SIGINT, SIGTERM};

void wakeThenSdl(int sig) {
    const int saved = errno;
    if (signalWakeFd >= 0) {
        const std::uint64_t one = 1;
        [[maybe_unused]] ssize_t n = write(signalWakeFd, &one, sizeof one);
    }
    errno = saved;
    const struct sigaction& next = before[sig == SIGINT ? 0 : 1];
    if (next.sa_handler != SIG_DFL && next.sa_handler != SIG_IGN) next.sa_handler(sig);
}

void wakeOnQuitSignals(int fd) {
    for (int i = 0; i < 2; ++i) {
        struct sigaction current {};
        sigaction(kQuitSignals[i], nullptr, &current);
        // Only in front of a handler (SDL's) that takes the signal as a quit.
        if ((current.sa_flags & SA_SIGINFO) || current.sa_handler == SIG_DFL || current.sa_handler == SIG_IGN ||
            current.sa_handler == wakeThenSdl)
            continue;
        before[i] = current;
        struct sigaction ours = current;
        ours.sa_handler = wakeThenSdl;
        signalWakeFd = fd;
        sigaction(kQuitSignals[i], &ours, nullptr);
    }
}

void stopWakingOnQuitSignals() {
    for (int i = 0; i < 2; ++i) {
        struct sigaction current {};
        sigaction(kQuitSignals[i], nullptr, &current);
        if (current.sa_handler == wakeThenSdl) sigaction(kQuitSignals[i], &before[i], nullptr);
    }
    signalWakeFd = -1;
}
}  // namespace

WakeSignal::WakeSignal() : fd_(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}

WakeSignal::~WakeSignal() {
    if (fd_ >= 0) close(fd_);
}

void WakeSignal::signal() {
    if (fd_ < 0) return;
    const std::uint64_t one = 1;
    [[maybe_unused]] ssize_t n = write(fd_, &one, sizeof one);  // full only after 2^64 signals
}

void WakeSignal::clear() {
    std::uint64_t count = 0;
    if (fd_ >= 0) [[maybe_unused]]
        ssize_t n = read(fd_, &count, sizeof count);
}

DisplayWait::DisplayWait(SDL_Window* window, WakeSignal* wake) : wake_(wake) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !wake || wake->fd() < 0 || !SDL_GetWindowWMInfo(window, &info) ||
        info.subsystem != SDL_SYSWM_X11 || !info.info.x11.display)
        return;
    display_ = info.info.x11.display;
    fd_ = ConnectionNumber(info.info.x11.display);
    wakeOnQuitSignals(wake->fd());
}

DisplayWait::~DisplayWait() {
    if (available()) stopWakingOnQuitSignals();
}

bool DisplayWait::sleep(int timeoutMs) {
    if (!available()) return true;
    auto* display = static_cast<Display*>(display_);
    // Requests still buffered go out (XFlush also reads what has come). Events
    // an Xlib call read along with a reply are in Xlib's queue, not in the
    // socket: poll would not see them.
    XFlush(display);
    if (XEventsQueued(display, QueuedAlready) > 0 || SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT)) return true;
    pollfd fds[2] = {{fd_, POLLIN, 0}, {wake_->fd(), POLLIN, 0}};
    const int ready = poll(fds, 2, timeoutMs);
    if (ready > 0 && (fds[1].revents & POLLIN)) wake_->clear();
    return ready != 0;  // input, a wake-up, or an interrupting signal (SDL turns SIGTERM into a quit)
}

}  // namespace tw
