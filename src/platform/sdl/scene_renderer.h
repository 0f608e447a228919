// Draws the active scene with SDL's software renderer. The window draws with
// it, and the headless driver rasterises through it for screenshots and the
// share capture, so both see the same pixels.
#pragma once

#include "platform/engine.h"
#include "platform/services.h"

namespace tw {

// Renders the engine's scene into a w x h RGB image. False when SDL or the
// font could not be set up (logged once on stderr).
bool renderSceneToRgb(Engine& engine, int w, int h, RgbImage& out);

}  // namespace tw
