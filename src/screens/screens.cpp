#include "screens/screens.h"

#include "clock/prefs_keys.h"

namespace tw {

void registerAllScreens(Engine& engine) {
    engine.registerScreen(kLaunchScreen, buildLaunchScreen);
    engine.registerScreen(kMainMenu, buildMainMenu);
    engine.registerScreen(kGamePlaySameTime, buildGamePlaySameTime);
    engine.registerScreen(kGamePlayEachMoveTime, buildGamePlayEachMoveTime);
}

}  // namespace tw
