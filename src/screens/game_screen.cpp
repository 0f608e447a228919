#include "screens/screens.h"

namespace tw {

// Placeholders until the screens are laid out.
void buildGamePlaySameTime(Engine&, Object&) {}
void buildGamePlayEachMoveTime(Engine&, Object&) {}

}  // namespace tw
