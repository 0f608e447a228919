// The renderer's own colours in the app's palette, for the window and the
// simulator's screenshots alike.
#pragma once

#include "backends/render/scene_colors.h"
#include "screens/look.h"

namespace tw {

inline SceneColors appSceneColors() {
    return {look::kBackground, look::kText, look::kInk, look::kPanel, look::kAccent, look::kAccent};
}

}  // namespace tw
