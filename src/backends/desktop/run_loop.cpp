#include "backends/desktop/run_loop.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace tw {

namespace {
constexpr std::int64_t kNever = std::numeric_limits<std::int64_t>::max();
// SDL_WaitEventTimeout counts whole milliseconds; a day is "for ever".
constexpr std::int64_t kMaxWaitMs = 86'400'000;
// Components that poll in update() (the network) see a change within two
// seconds even when nothing is timed. Longer than the running clock's one
// second, so a running clock never gets an extra frame from it.
constexpr std::int64_t kHeartbeatNs = 2'000'000'000;
// SDL pings the X screen saver from its pump every 30 s while it is held off.
constexpr std::int64_t kPumpAtLeastEveryNs = 10'000'000'000;
}  // namespace

RunLoop::RunLoop(Engine& engine, DesktopWindow& window, WakeSignal* wake)
    : engine_(engine), window_(window), displayWait_(window.sdlWindow(), wake) {
    lastFrameNs_ = monotonicNs();
    clock_.reset(lastFrameNs_);
}

void RunLoop::pump() {
    // One reading of the display, then what it queued (SDL_PollEvent would
    // read the display again for every event).
    lastPumpNs_ = monotonicNs();
    SDL_PumpEvents();
    handleQueued();
}

void RunLoop::handleQueued() {
    SDL_Event e;
    while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1)
        if (window_.handle(e)) frameWanted_ = true;
}

namespace {
// Changes when a screen load (or anything else) replaces top-level objects.
std::uint64_t topLevelSignature(Engine& engine) {
    std::uint64_t h = engine.root().children().size();
    for (const auto& child : engine.root().children()) h = h * 1000003u + child->id();
    return h;
}
}  // namespace

void RunLoop::frame(std::int64_t now) {
    frameWanted_ = false;
    lastFrameNs_ = now;
    std::uint64_t before = topLevelSignature(engine_);
    std::int64_t cpu = threadCpuNs();
    // Under a platform overlay the app is paused: the time is not handed out.
    if (engine_.suspended()) {
        clock_.skip(now);
        engine_.frame(0);
    } else {
        engine_.frame(clock_.tick(now));
    }
    // The next frame times go on the grid the countdowns now running allow.
    clock_.setGridBits(FrameClock::gridBitsFor(engine_.countdownHint()));
    window_.frameDone();
    // The screen stays awake while a clock runs, and may sleep once it stops,
    // pauses or the game ends.
    if (engine_.clockRanLastFrame() != screenSaverHeld_) {
        screenSaverHeld_ = !screenSaverHeld_;
        if (screenSaverHeld_) SDL_DisableScreenSaver();
        else SDL_EnableScreenSaver();
    }
    if (afterFrame_) afterFrame_();
    stats_.frameCpuNs += threadCpuNs() - cpu;
    ++stats_.frames;
    // A screen built at the end of this frame gets its first update and draw now.
    if (topLevelSignature(engine_) != before) frameWanted_ = true;
}

std::int64_t RunLoop::nextFrameAt() const {
    if (frameWanted_) return 0;
    std::int64_t at = lastFrameNs_ + kHeartbeatNs;
    if (engine_.needsEveryFrame()) at = lastFrameNs_ + window_.refreshPeriodNs();
    double due = engine_.nextDueTime();
    if (std::isfinite(due)) at = std::min(at, clock_.readingFor(due - engine_.time()));
    return at;
}

bool RunLoop::waitUntil(std::int64_t reading) {
    std::int64_t timeoutMs = -1;
    if (reading != kNever) {
        std::int64_t left = reading - monotonicNs();
        if (left <= 0) return false;
        timeoutMs = std::min<std::int64_t>((left + 999'999) / 1'000'000, kMaxWaitMs);
    }
    if (displayWait_.available()) {
        const bool come = displayWait_.sleep(static_cast<int>(timeoutMs));
        ++stats_.waits;
        // A sleep that ran its time read nothing new. SDL still gets a pump
        // now and then: it keeps the screen saver off from there.
        const std::int64_t now = monotonicNs();
        if (come || now - lastPumpNs_ >= kPumpAtLeastEveryNs) pump();
        else handleQueued();
        return true;
    }
    SDL_Event e;
    int got = SDL_WaitEventTimeout(&e, static_cast<int>(timeoutMs));
    ++stats_.waits;
    if (got) {
        if (window_.handle(e)) frameWanted_ = true;
        // The wait has just read the display: what else came with it is
        // queued, and is taken without reading the display again.
        handleQueued();
    }
    return true;
}

void RunLoop::run() { runUntil(std::numeric_limits<double>::infinity()); }

void RunLoop::runFor(double seconds) {
    // Engine time stands still under an advert: then the wait is real time.
    const std::int64_t realEnd = monotonicNs() + static_cast<std::int64_t>(std::llround(seconds * 1e9));
    runUntil(engine_.time() + seconds, realEnd);
}

void RunLoop::runUntil(double endTime, std::int64_t realEnd) {
    // Reading the display costs a handful of system calls: it is read once
    // between two frames, by the wait when there is one (which returns at
    // once when input is there) and otherwise just before the frame.
    bool read = false;
    while (!ended() && engine_.time() < endTime) {
        if (engine_.suspended() && monotonicNs() >= realEnd) break;
        std::int64_t at = nextFrameAt();
        if (engine_.suspended()) at = std::min(at, realEnd);
        if (std::isfinite(endTime) && !engine_.suspended())
            at = std::min(at, clock_.readingFor(endTime - engine_.time()));
        std::int64_t now = monotonicNs();
        if (at > now) {
            read = waitUntil(at);
        } else if (!read) {
            pump();  // then decide again: the input may change what is due
            read = true;
        } else {
            frame(now);
            read = false;
        }
    }
}

void RunLoop::stepFrame(double seconds) {
    const std::int64_t at = lastFrameNs_ + static_cast<std::int64_t>(std::llround(seconds * 1e9));
    pump();
    while (!ended() && monotonicNs() < at) {
        waitUntil(at);
        pump();
    }
    if (!ended()) frame(monotonicNs());
}

}  // namespace tw
