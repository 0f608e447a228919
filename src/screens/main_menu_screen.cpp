#include "screens/screens.h"

namespace tw {

// Placeholder until the screen is laid out.
void buildMainMenu(Engine&, Object&) {}

}  // namespace tw
