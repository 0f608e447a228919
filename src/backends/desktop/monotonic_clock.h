// The desktop's monotonic clock (CLOCK_MONOTONIC), in microseconds.
#pragma once

#include <ctime>

#include "engine/services.h"

namespace tw {

class SystemMonotonicClock : public MonotonicClock {
public:
    std::int64_t nowUs() const override {
        timespec ts{};
        clock_gettime(CLOCK_MONOTONIC, &ts);
        return static_cast<std::int64_t>(ts.tv_sec) * 1'000'000 + ts.tv_nsec / 1000;
    }
};

}  // namespace tw
