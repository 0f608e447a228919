// The row of share, rate and social-page buttons with its hidden share panel,
// laid out inside `parent` (the main menu carries it).
#pragma once

#include "platform/engine.h"

namespace tw {

void buildSocialRow(Engine& engine, Object& parent, Object& clickSound);

}  // namespace tw
