// The background music keeper: a top-level object playing the looping music
// from its creation, with the MusicPlayer that keeps exactly one alive.
#pragma once

#include "engine/engine.h"

namespace tw {

void buildMusicKeeper(Engine& engine);

}  // namespace tw
