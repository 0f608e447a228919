// Screens registered only by the driver's own tests: they exercise every
// command of the scenario language without depending on the app's screens.
#pragma once

#include "engine/engine.h"

namespace tw {

// "DriverTest", "DriverOther" and a stand-in "Launch".
void registerDriverTestScreens(Engine& engine);

}  // namespace tw
