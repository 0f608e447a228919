// The desktop frame loop. A frame runs only when something can change: at once
// when an event arrives (input, focus, resize, work posted from a thread), at
// the engine's next due time (sequence deadlines, wakeAt requests), and at the
// display rate while the engine needs every frame. In between the process
// sleeps: on the X display's connection and the wake signal (display_wait.h)
// when it has both, else in SDL_WaitEventTimeout. Frame durations come from
// the monotonic clock through a FrameClock.
#pragma once

#include <cstdint>
#include <functional>

#include "backends/desktop/desktop_window.h"
#include "backends/desktop/display_wait.h"
#include "backends/desktop/frame_clock.h"
#include "backends/desktop/system_clocks.h"
#include "engine/engine.h"

namespace tw {

struct LoopStats {
    std::uint64_t frames = 0;
    std::uint64_t waits = 0;      // sleeps ended (by input, a wake signal or their time)
    std::int64_t frameCpuNs = 0;  // main-thread CPU spent in frames (and their draws)
};

class RunLoop {
public:
    // With a wake signal (sent by threads that post work to the engine), the
    // loop sleeps on the X display itself (display_wait.h); without one, or
    // off X11, in SDL_WaitEventTimeout, which SDL_PushEvent wakes.
    RunLoop(Engine& engine, DesktopWindow& window, WakeSignal* wake = nullptr);

    // Until the engine quits or the window is closed.
    void run();
    // Runs as run() does until engine time has advanced by `seconds`.
    void runFor(double seconds);
    // Handles pending events, waits until `seconds` after the last frame, then
    // runs exactly one frame (the scenario's `frame`).
    void stepFrame(double seconds);
    // Handles the events already queued.
    void pump();
    // Handles what SDL has queued, without reading the display.
    void handleQueued();

    // Runs after every frame (the audio closes its idle devices there).
    void setAfterFrame(std::function<void()> hook) { afterFrame_ = std::move(hook); }
    bool screenSaverHeld() const { return screenSaverHeld_; }

    bool ended() const { return engine_.quitRequested() || window_.closeRequested(); }
    const LoopStats& stats() const { return stats_; }
    const FrameClock& clock() const { return clock_; }

private:
    // Frames as they fall due until engine time reaches endTime (or the end).
    // Under a platform overlay (engine time stopped) it ends at realEnd instead.
    void runUntil(double endTime, std::int64_t realEnd = INT64_MAX);
    void frame(std::int64_t now);
    // The monotonic reading at which the next frame is due (INT64_MAX: none).
    std::int64_t nextFrameAt() const;
    // Sleeps until the reading or an event, handling what came; false when
    // the reading had passed (nothing was read).
    bool waitUntil(std::int64_t reading);

    Engine& engine_;
    DesktopWindow& window_;
    DisplayWait displayWait_;
    FrameClock clock_;
    std::int64_t lastFrameNs_ = 0;
    std::int64_t lastPumpNs_ = 0;
    bool frameWanted_ = true;
    bool screenSaverHeld_ = false;
    std::function<void()> afterFrame_;
    LoopStats stats_;
};

}  // namespace tw
