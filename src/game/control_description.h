// Time controls described as players say them ("3 min + 2 s", "40 moves in
// 90 min, then 30 min + 30 s"), an entry's minutes reading, and the small
// line under a tournament clock: the delay left, the stage, the overtime and
// the move being played. The controls themselves and their text form are
// timing/time_control.h.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "timing/game_clock.h"

namespace tw {

std::string describeControl(const timing::TimeControl& control);
// A control as the main menu's presets write it ("3+2", "90/40 + 30 +30s",
// "G/90 d5", "hourglass 1 min", "10 min + 5×30 s byo-yomi"): minutes before
// the "+" and seconds after, a main time that is not whole minutes in units
// ("10s+0"). Every screen of ours shows a control so; files keep the text form.
std::string controlCaption(const timing::TimeControl& control);
// The same for a control's text form, or two of them joined by " / " (time
// odds); a text that is no control is shown as it is.
std::string controlCaption(std::string_view text);
// For an entry written without units whose main time is under a minute
// ("5+3"): the same entry read as the presets read it ("5m+3s"); else nothing.
std::optional<std::string> minutesReading(std::string_view text);
// `started`: the game is under way and this side has not lost on time.
std::string describeSide(const timing::TimeControl& control, const timing::SideView& view, bool started);

}  // namespace tw
