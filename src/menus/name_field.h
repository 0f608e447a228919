// The main menu's name-field rule: a text of at most kNameLimit code points
// is upper-cased and decides whether the default name is stored; a longer
// text is left exactly as it is, flag included.
#pragma once

#include <cstddef>

#include "engine/scene.h"

namespace tw {

inline constexpr std::size_t kNameLimit = 9;

// `useDefault` becomes true when the field is now empty, false otherwise.
void applyNameRule(InputField& field, bool& useDefault);

}  // namespace tw
