#include "backends/desktop/frame_clock.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace tw {

namespace {
constexpr std::int64_t kNsPerSecond = 1'000'000'000;
}

FrameClock::FrameClock(int gridBits) : gridBits_(kDefaultGridBits) { setGridBits(gridBits); }

void FrameClock::setGridBits(int gridBits) {
    assert(gridBits >= 0 && gridBits <= kFinestGridBits && "FrameClock: the grid must be between 1 s and 2^-16 s");
    gridBits_ = gridBits;
}

int FrameClock::gridBitsFor(double magnitude) {
    if (!(magnitude > 0) || !std::isfinite(magnitude)) return kDefaultGridBits;
    int exponent = 0;
    std::frexp(magnitude, &exponent);  // magnitude < 2^exponent
    return std::clamp(24 - exponent, 0, kFinestGridBits);
}

double FrameClock::gridStep() const { return std::ldexp(1.0, -gridBits_); }

void FrameClock::reset(std::int64_t nowNs) {
    originNs_ = nowNs;
    lastElapsedNs_ = 0;
    handedUnits_ = 0;
}

float FrameClock::tick(std::int64_t nowNs) {
    std::int64_t elapsed = nowNs - originNs_;
    if (elapsed < lastElapsedNs_) elapsed = lastElapsedNs_;
    lastElapsedNs_ = elapsed;
    // Owed time, exactly, in units of 2^-24 ns (128-bit: years of uptime fit).
    const __int128 step = static_cast<__int128>(stepUnits()) * kNsPerSecond;
    const __int128 owed = (static_cast<__int128>(elapsed) << kUnitBits) -
                          static_cast<__int128>(handedUnits_) * kNsPerSecond;
    // Nearest whole step; after a switch to a finer grid more may have been
    // handed out than has passed, which later ticks absorb (never a negative frame).
    std::int64_t steps = owed + step / 2 >= 0 ? static_cast<std::int64_t>((owed + step / 2) / step) : 0;
    handedUnits_ += steps * stepUnits();
    return static_cast<float>(std::ldexp(static_cast<double>(steps), -gridBits_));
}

void FrameClock::skip(std::int64_t nowNs) {
    const std::int64_t gap = nowNs - (originNs_ + lastElapsedNs_);
    if (gap > 0) originNs_ += gap;
}

std::int64_t FrameClock::readingFor(double seconds) const {
    if (seconds <= 0) return originNs_ + lastElapsedNs_;
    const __int128 step = static_cast<__int128>(stepUnits()) * kNsPerSecond;
    const auto wanted = static_cast<__int128>(std::ceil(seconds * std::ldexp(1.0, gridBits_) - 1e-9));
    // The first elapsed ns whose owed time rounds to `wanted` whole steps.
    const __int128 need = wanted * step - step / 2 + static_cast<__int128>(handedUnits_) * kNsPerSecond;
    const __int128 unit = static_cast<__int128>(1) << kUnitBits;
    std::int64_t elapsed = static_cast<std::int64_t>(need > 0 ? (need + unit - 1) / unit : 0);
    if (elapsed < lastElapsedNs_) elapsed = lastElapsedNs_;
    return originNs_ + elapsed;
}

double FrameClock::handedOut() const { return std::ldexp(static_cast<double>(handedUnits_), -kUnitBits); }

double FrameClock::elapsedAtLastTick() const { return static_cast<double>(lastElapsedNs_) / kNsPerSecond; }

}  // namespace tw
