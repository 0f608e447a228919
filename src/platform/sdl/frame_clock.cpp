/*
 * Turns nanosecond readings into frame times that are whole multiples of 2^-gridBits seconds. Each
 * tick rounds the whole time since reset() to the grid and hands out only the steps not yet given,
 * so rounding errors do not pile up over the frames. readingFor() works backwards from the same
 * rounding to the reading at which a wanted time is due.
 */
#include "platform/sdl/frame_clock.h"

#include <cassert>
#include <cmath>

namespace tw {

namespace {
constexpr std::int64_t kNsPerSecond = 1'000'000'000;
}

FrameClock::FrameClock(int gridBits) : gridBits_(gridBits) {
    assert(gridBits >= 0 && gridBits <= 20 && "FrameClock: the grid must be between 1 s and 2^-20 s");
}

double FrameClock::gridStep() const { return std::ldexp(1.0, -gridBits_); }

void FrameClock::reset(std::int64_t nowNs) {
    originNs_ = nowNs;
    lastElapsedNs_ = 0;
    handedSteps_ = 0;
}

std::int64_t FrameClock::stepsAt(std::int64_t elapsedNs) const {
    // Nearest grid step; 128-bit so years of uptime cannot overflow.
    __int128 scaled = static_cast<__int128>(elapsedNs) << gridBits_;
    return static_cast<std::int64_t>((scaled + kNsPerSecond / 2) / kNsPerSecond);
}

float FrameClock::tick(std::int64_t nowNs) {
    std::int64_t elapsed = nowNs - originNs_;
    // A reading earlier than the last one counts as no time passed, so tick() cannot return a
    // negative time.
    if (elapsed < lastElapsedNs_) elapsed = lastElapsedNs_;
    lastElapsedNs_ = elapsed;
    std::int64_t steps = stepsAt(elapsed);
    std::int64_t delta = steps - handedSteps_;
    handedSteps_ = steps;
    return static_cast<float>(std::ldexp(static_cast<double>(delta), -gridBits_));
}

std::int64_t FrameClock::readingFor(double seconds) const {
    if (seconds <= 0) return originNs_ + lastElapsedNs_;
    // With gridBits 10 and nothing handed out yet, 0.01 s is 10.24 steps, so 11 are wanted, due
    // from 10253907 ns on.
    double wanted = std::ceil(seconds * std::ldexp(1.0, gridBits_) - 1e-9);
    // The first elapsed time that rounds to handedSteps_ + wanted steps.
    double target = (static_cast<double>(handedSteps_) + wanted - 0.5) * kNsPerSecond;
    std::int64_t elapsed = static_cast<std::int64_t>(std::ceil(std::ldexp(target, -gridBits_)));
    if (elapsed < lastElapsedNs_) elapsed = lastElapsedNs_;
    return originNs_ + elapsed;
}

double FrameClock::handedOut() const { return std::ldexp(static_cast<double>(handedSteps_), -gridBits_); }

double FrameClock::elapsedAtLastTick() const { return static_cast<double>(lastElapsedNs_) / kNsPerSecond; }

}  // namespace tw
