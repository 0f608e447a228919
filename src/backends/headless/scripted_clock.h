// The headless monotonic clock: it advances only with the frames, by each
// frame's duration rounded to whole microseconds, so scripted presses land at
// exact, known readings.
#pragma once

#include <cmath>
#include <cstdint>

#include "engine/services.h"

namespace tw {

class ScriptedClock : public MonotonicClock {
public:
    std::int64_t nowUs() const override { return nowUs_; }
    void advance(float dt) { nowUs_ += std::llround(double(dt) * 1e6); }

private:
    // Away from zero, as a real monotonic clock is after boot.
    std::int64_t nowUs_ = 1'000'000;
};

}  // namespace tw
