// Runs a scenario in the window (its file is read before the window opens),
// in real time: frames come from the desktop loop, taps are real pointer
// events at the button's centre (so hit testing decides), typing goes through
// the focused field. Expectations are the headless driver's. Returns the process exit status.
#pragma once

#include "backends/desktop/desktop_window.h"
#include "backends/desktop/run_loop.h"
#include "driver/scenario.h"
#include "engine/engine.h"

namespace tw {

class SwitchableNetwork;

int runWindowScript(const Scenario& scenario, Engine& engine, DesktopWindow& window, RunLoop& loop,
                    SwitchableNetwork& network);

}  // namespace tw
