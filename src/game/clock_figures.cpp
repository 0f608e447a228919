#include "game/clock_figures.h"

#include <cstdlib>
#include <limits>

namespace tw {

namespace {
constexpr std::int32_t kMaxInt = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMinInt = std::numeric_limits<std::int32_t>::min();
}  // namespace

std::int32_t wholeSeconds(float remaining) {
    // 2^31 is the first float past the int32 range; converting it or anything
    // beyond (or NaN) would be undefined.
    if (!(remaining < 2147483648.0f)) return remaining != remaining ? 0 : kMaxInt;
    if (remaining <= -2147483648.0f) return kMinInt;
    return static_cast<std::int32_t>(remaining);
}

ClockReading splitSeconds(std::int32_t t) { return {t / 3600, (t / 60) % 60, t % 60}; }

std::string twoDigit(std::int32_t value) {
    long long magnitude = std::llabs(static_cast<long long>(value));
    std::string digits = std::to_string(magnitude);
    if (digits.size() < 2) digits.insert(0, 1, '0');
    return value < 0 ? "-" + digits : digits;
}

std::string plain(std::int32_t value) { return std::to_string(value); }

double secondsUntilDisplayChange(float remaining) {
    std::int32_t t = wholeSeconds(remaining);
    // Above one second the next reading comes as soon as the clock drops
    // below t; a small margin lands the wake-up on the far side of it.
    constexpr double kMargin = 1.0 / 512;
    if (t >= 1) return double(remaining) - double(t) + kMargin;
    return double(remaining) - (double(t) - 1.0);
}

std::int32_t budgetTotal(std::int32_t hours, std::int32_t minutes, std::int32_t seconds) {
    long long total = static_cast<long long>(hours) * 3600 + static_cast<long long>(minutes) * 60 + seconds;
    if (total > kMaxInt) return kMaxInt;
    if (total < kMinInt) return kMinInt;
    return static_cast<std::int32_t>(total);
}

}  // namespace tw
