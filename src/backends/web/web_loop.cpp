#include "backends/web/web_loop.h"

#include <algorithm>
#include <cmath>

#include "backends/web/js_imports.h"

namespace tw {

namespace {
// Components that poll in update() (the network) see a change within two
// seconds, as on the desktop.
constexpr std::int64_t kHeartbeatUs = 2'000'000;
constexpr std::int64_t kRefreshUs = 16'667;

std::uint64_t topLevelSignature(Engine& engine) {
    std::uint64_t h = engine.root().children().size();
    for (const auto& child : engine.root().children()) h = h * 1000003u + child->id();
    return h;
}
}  // namespace

WebLoop::WebLoop(Engine& engine, CanvasWindow& window, std::int64_t nowUs)
    : engine_(engine), window_(window), lastFrameUs_(nowUs) {
    clock_.reset(nowUs * 1000);
}

std::int64_t WebLoop::nextFrameAtUs() const {
    if (frameWanted_ || engine_.hasPendingInput()) return 0;
    std::int64_t at = lastFrameUs_ + kHeartbeatUs;
    if (engine_.needsEveryFrame()) at = lastFrameUs_ + kRefreshUs;
    const double due = engine_.nextDueTime();
    if (std::isfinite(due)) at = std::min(at, (clock_.readingFor(due - engine_.time()) + 999) / 1000);
    return at;
}

void WebLoop::wake(std::int64_t nowUs) {
    if (engine_.quitRequested()) {
        tw_js_frame_at(-1);
        return;
    }
    if (nextFrameAtUs() <= nowUs) frame(nowUs);
    tw_js_frame_at(engine_.quitRequested() ? -1.0 : double(nextFrameAtUs()));
}

void WebLoop::frame(std::int64_t nowUs) {
    frameWanted_ = false;
    lastFrameUs_ = nowUs;
    const std::uint64_t before = topLevelSignature(engine_);
    if (engine_.suspended()) {
        clock_.skip(nowUs * 1000);
        engine_.frame(0);
    } else {
        engine_.frame(clock_.tick(nowUs * 1000));
    }
    clock_.setGridBits(FrameClock::gridBitsFor(engine_.countdownHint()));
    window_.frameDone();
    ++frames_;
    // A screen built at the end of this frame gets its first update and draw now.
    if (topLevelSignature(engine_) != before) frameWanted_ = true;
}

}  // namespace tw
