/*
 * Ties each screen name to its builder; the game screens come from gameTypeTable, so a type added
 * there needs no line here.
 */
#include "screens/screens.h"

#include "game/prefs_keys.h"
#include "screens/game_types.h"

namespace tw {

void registerAllScreens(Engine& engine) {
    engine.registerScreen(kLaunchScreen, buildLaunchScreen);
    engine.registerScreen(kMainMenu, buildMainMenu);
    for (const GameTypeEntry& entry : gameTypeTable()) engine.registerScreen(entry.type.screen, entry.buildScreen);
    engine.registerScreen(kGameReview, buildGameReview);
    engine.registerScreen(kGameHistory, buildGameHistory);
}

}  // namespace tw
