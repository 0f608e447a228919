// The whole state of a run as JSON: screen, time, the object tree with its
// widgets, every component with its described references, handlers and plain
// fields, the preference store when it can be listed, and the journal.
#pragma once

#include <string>

#include "driver/scenario_host.h"

namespace tw {

std::string dumpState(ScenarioHost& host);

}  // namespace tw
