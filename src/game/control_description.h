// Time controls described as players say them ("3 min + 2 s", "40 moves in
// 90 min, then 30 min + 30 s"), and the small line under a tournament clock:
// the delay left, the stage, the overtime and the move being played. The
// controls themselves and their text form are timing/time_control.h.
#pragma once

#include <string>

#include "timing/game_clock.h"

namespace tw {

std::string describeControl(const timing::TimeControl& control);
// `started`: the game is under way and this side has not lost on time.
std::string describeSide(const timing::TimeControl& control, const timing::SideView& view, bool started);

}  // namespace tw
