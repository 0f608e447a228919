// Turns monotonic clock readings into frame durations on a 2^-k second grid.
// Every duration handed out is a whole number of grid steps, so a 32-bit float
// countdown fed with them subtracts exactly while its value stays below
// 2^(24-k) seconds; the total handed out never differs from the real elapsed
// time by more than half a step, because the rounding residue is carried.
// The grid may change between ticks: the finest grid a countdown of a given
// size allows keeps the residue, which crosses to the other player at every
// turn switch, as small as the float permits.
#pragma once

#include <cstdint>

namespace tw {

class FrameClock {
public:
    // A 2^-7 s grid (7.8 ms steps) is exact below 131,072 s (36 h), which
    // covers every budget the main menu offers (up to 25 h), and keeps the
    // handed-out total within 3.9 ms of real time. A 2^-8 grid would halve
    // that but drift by minutes on a 25 h budget at 60 Hz (bench/countdown_error).
    static constexpr int kDefaultGridBits = 7;

    // The finest grid this clock hands out.
    static constexpr int kFinestGridBits = 16;

    explicit FrameClock(int gridBits = kDefaultGridBits);

    // The finest grid on which a float countdown of up to `magnitude` seconds
    // subtracts exactly (the default grid when nothing counts down).
    static int gridBitsFor(double magnitude);

    int gridBits() const { return gridBits_; }
    void setGridBits(int gridBits);
    double gridStep() const;

    // Starts counting at this monotonic reading (nanoseconds).
    void reset(std::int64_t nowNs);
    // The duration of the frame that ends at nowNs, in grid steps converted to
    // seconds (0 when less than half a step has passed). Readings going
    // backwards count as no time.
    float tick(std::int64_t nowNs);

    // The time since the last tick is never handed out (the app was paused):
    // the next tick counts from nowNs, the carried residue kept.
    void skip(std::int64_t nowNs);

    // Monotonic reading at which a tick would first hand out at least
    // `seconds` more than has been handed out so far (rounded up to the ns).
    std::int64_t readingFor(double seconds) const;

    // Seconds handed out in total, and real seconds elapsed at the last tick.
    double handedOut() const;
    double elapsedAtLastTick() const;

private:
    // Time handed out is kept in units of 2^-kUnitBits s, fine enough for
    // every grid, so a change of grid keeps the carried residue.
    static constexpr int kUnitBits = 24;
    std::int64_t stepUnits() const { return std::int64_t{1} << (kUnitBits - gridBits_); }

    int gridBits_;
    std::int64_t originNs_ = 0;
    std::int64_t lastElapsedNs_ = 0;
    std::int64_t handedUnits_ = 0;
};

}  // namespace tw
