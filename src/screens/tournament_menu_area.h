// The main menu's tournament area: the presets grid, the time-odds and
// low-time switches, and the hidden custom-control panel over it.
#pragma once

#include "screens/game_types.h"

namespace tw {

void buildTournamentMenuArea(Engine& engine, Object& area, const MenuAreaParts& parts);

}  // namespace tw
