// The row of share, rate and social-page buttons, laid out to fill `parent`,
// and its share panel: a full-screen card added as the last child of the
// screen that holds `parent`, hidden at creation. Call it after the rest of
// the screen is laid out so the panel is drawn over it.
#pragma once

#include "engine/engine.h"

namespace tw {

void buildSocialRow(Engine& engine, Object& parent, Object& clickSound);

}  // namespace tw
