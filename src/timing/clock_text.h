// How a clock reads on the screen. Always rounded down, so the display never
// shows more than is left: "H:MM:SS" from one hour up, "M:SS" below, "S.t"
// below ten seconds; nothing left (or less) reads "0.0".
#pragma once

#include <string>

#include "timing/time_control.h"

namespace tw::timing {

std::string formatClock(Micros remaining);

// Running time from `remaining` until formatClock's text changes: it changes
// 1 µs after a whole tenth (below 10 s) or second (above) is reached, since
// that exact value still reads in full. Below 0.1 s the text stays "0.0" and
// this is the time left until zero; 0 (or less) remaining gives 0.
Micros untilDisplayChange(Micros remaining);

}  // namespace tw::timing
