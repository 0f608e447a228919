// The page's frame loop. The page calls wake() when input came or the time
// it was last given has come; a frame runs when one is due and the page is
// told when the next one is (tw_js_frame_at): the sequence deadlines and the
// next change of a shown figure, as the desktop's loop sleeps until then.
// A running clock costs one frame per shown second, not one per refresh.
#pragma once

#include <cstdint>

#include "backends/desktop/frame_clock.h"
#include "backends/web/canvas_window.h"
#include "engine/engine.h"

namespace tw {

class WebLoop {
public:
    WebLoop(Engine& engine, CanvasWindow& window, std::int64_t nowUs);

    // Input came (or the engine was poked): the next wake runs a frame.
    void wantFrame() { frameWanted_ = true; }
    // Runs a frame if one is due at nowUs, then asks the page for the next.
    void wake(std::int64_t nowUs);
    // When the next frame is due (µs on the performance clock); -1: never
    // (only input starts one).
    std::int64_t nextFrameAtUs() const;
    std::uint64_t frames() const { return frames_; }

private:
    void frame(std::int64_t nowUs);
    Engine& engine_;
    CanvasWindow& window_;
    FrameClock clock_;
    std::int64_t lastFrameUs_ = 0;
    bool frameWanted_ = true;
    std::uint64_t frames_ = 0;
};

}  // namespace tw
