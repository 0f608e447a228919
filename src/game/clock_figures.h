// How remaining time becomes the hour, minute and second figures the clocks
// of the same-time and each-move games show (the tournament clock's text is
// timing/clock_text.h).
#pragma once

#include <cstdint>
#include <string>

namespace tw {

struct ClockReading {
    std::int32_t hours = 0, minutes = 0, seconds = 0;
};

// Whole seconds of a 32-bit float clock, truncated toward zero; values beyond
// the 32-bit range are held at its ends instead of overflowing.
std::int32_t wholeSeconds(float remaining);

// hours = t / 3600, minutes = (t / 60) % 60, seconds = t % 60, with C++'s
// truncating division, so a negative t gives non-positive parts.
ClockReading splitSeconds(std::int32_t t);

// "{0:00}": at least two digits, a minus sign before negatives ("-05").
std::string twoDigit(std::int32_t value);
// Plain decimal digits, no leading zeros.
std::string plain(std::int32_t value);

// Seconds of running time, from a clock showing `remaining`, until the shown
// whole seconds change (strictly below t when t >= 1; at or below t - 1 when
// the clock has reached zero and counts on into negative values).
double secondsUntilDisplayChange(float remaining);

// hours * 3600 + minutes * 60 + seconds, held within the 32-bit range.
std::int32_t budgetTotal(std::int32_t hours, std::int32_t minutes, std::int32_t seconds);

}  // namespace tw
