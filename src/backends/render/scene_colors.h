// The colours the renderer paints with itself (where no object is drawn, a
// field's ink and caret, the focus ring), handed in by whoever owns the look:
// the screens' palette is the app's, not the platform's. The defaults are a
// plain dark theme, for tools that hand in nothing.
#pragma once

#include "engine/scene.h"

namespace tw {

struct SceneColors {
    Color clear{18, 20, 24, 255};            // where no object is drawn
    Color lightInk{240, 240, 240, 255};      // field text on dark backgrounds
    Color darkInk{28, 30, 36, 255};          // field text on light backgrounds
    Color fieldBackground{34, 38, 46, 255};  // a field without an image of its own
    Color caret{232, 168, 56, 255};
    Color focusRing{232, 168, 56, 255};  // around the control Tab moved to

    bool operator==(const SceneColors&) const = default;
};

}  // namespace tw
