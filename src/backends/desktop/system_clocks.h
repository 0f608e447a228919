// The desktop's readings of the system clocks, the one place that calls
// clock_gettime. CLOCK_MONOTONIC times every frame, press and wait;
// CLOCK_REALTIME only stamps start-up figures that other processes compare;
// the thread's CPU time measures what the frames cost.
#pragma once

#include <cstdint>
#include <ctime>

#include "engine/services.h"

namespace tw {

namespace detail {
inline std::int64_t readNs(clockid_t clock) {
    timespec ts{};
    clock_gettime(clock, &ts);
    return static_cast<std::int64_t>(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}
}  // namespace detail

inline std::int64_t monotonicNs() { return detail::readNs(CLOCK_MONOTONIC); }
inline std::int64_t realtimeNs() { return detail::readNs(CLOCK_REALTIME); }
inline std::int64_t threadCpuNs() { return detail::readNs(CLOCK_THREAD_CPUTIME_ID); }

// The engine's clock on the desktop: the monotonic reading in microseconds.
class SystemMonotonicClock : public MonotonicClock {
public:
    std::int64_t nowUs() const override { return monotonicNs() / 1000; }
};

}  // namespace tw
