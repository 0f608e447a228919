// Runs a scenario file in the window, in real time: frames come from the
// desktop loop, taps are real pointer events at the button's centre (so hit
// testing decides), typing goes through the focused field. Expectations are
// the headless driver's. Returns the process exit status.
#pragma once

#include <string>

#include "backends/desktop/desktop_window.h"
#include "backends/desktop/run_loop.h"
#include "engine/engine.h"

namespace tw {

class SwitchableNetwork;

int runWindowScript(const std::string& path, Engine& engine, DesktopWindow& window, RunLoop& loop,
                    SwitchableNetwork& network);

}  // namespace tw
