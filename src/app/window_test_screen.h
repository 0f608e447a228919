// The window's own check screen (--test-screen): a running countdown in a
// turned half, a release button, a press button, a text field and every
// picture, so the window can be checked before and apart from the app's screens.
#pragma once

#include "engine/engine.h"

namespace tw {

inline constexpr const char* kWindowTestScreen = "WindowTest";

void registerWindowTestScreen(Engine& engine);

}  // namespace tw
