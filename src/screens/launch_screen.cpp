#include "screens/screens.h"

namespace tw {

// Placeholder until the screen is laid out.
void buildLaunchScreen(Engine&, Object&) {}

}  // namespace tw
