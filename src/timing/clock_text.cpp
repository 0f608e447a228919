/*
 * Turns a remaining time into display text and tells how long that text holds; both functions must
 * switch between tenths and whole seconds at the same threshold.
 */
#include "timing/clock_text.h"

#include <cstdio>

namespace tw::timing {

namespace {

constexpr Micros kTenth = kMicrosPerSecond / 10;
constexpr Micros kTenthsFrom = 10 * kMicrosPerSecond;  // below this, tenths show

}  // namespace

std::string formatClock(Micros remaining) {
    char text[32];
    if (remaining < kTenthsFrom) {
        const long long tenths = remaining > 0 ? remaining / kTenth : 0;
        std::snprintf(text, sizeof text, "%lld.%lld", tenths / 10, tenths % 10);
        return text;
    }
    const long long seconds = remaining / kMicrosPerSecond;
    if (seconds < 3600) {
        std::snprintf(text, sizeof text, "%lld:%02lld", seconds / 60, seconds % 60);
    } else {
        std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", seconds / 3600, seconds / 60 % 60, seconds % 60);
    }
    return text;
}

Micros untilDisplayChange(Micros remaining) {
    if (remaining <= 0) return 0;
    if (remaining < kTenth) return remaining;
    const Micros unit = remaining < kTenthsFrom ? kTenth : kMicrosPerSecond;
    // At 65.4 s the text is 1:05 and changes after 0.4 s plus 1 µs. At exactly 10 s it changes
    // after 1 µs, to 9.9.
    return remaining % unit + 1;
}

}  // namespace tw::timing
