// What the monkey checks and taps of this app, in the names its components
// describe: shared by the headless monkey and the window's.
#pragma once

#include "driver/monkey.h"

namespace tw {

MonkeyApp monkeyApp();

}  // namespace tw
