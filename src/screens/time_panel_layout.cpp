#include "screens/time_panel_layout.h"

namespace tw {

// Placeholder until the time panels are laid out.
void buildMainMenuTimePanel(Engine&, Object&, Object&, InterstitialAdScene*, GameType) {}

}  // namespace tw
