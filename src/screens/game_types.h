// Every game type, once: its row (mode, screen, names) and how to build its
// game screen and its area in the main menu. The screen registry, the main
// menu and the game screens all read this table; a new type is a row here
// plus its own files.
#pragma once

#include <functional>
#include <span>

#include "engine/engine.h"
#include "game/game_type.h"

namespace tw {

class InterstitialAdScene;

// What a menu area builder may use: the menu's shared click sound and advert.
struct MenuAreaParts {
    Object* clickSound = nullptr;
    InterstitialAdScene* inter = nullptr;
};

struct GameTypeEntry {
    GameType type;
    ScreenBuilder buildScreen;
    std::function<void(Engine&, Object& area, const MenuAreaParts&)> buildMenuArea;
};

std::span<const GameTypeEntry> gameTypeTable();
// The row of a "gameMode" value; nullptr for a value no type has.
const GameType* gameTypeForMode(std::int32_t mode);
// The row of a screen in the table (asserts there is one).
const GameType& gameTypeOfScreen(std::string_view screen);

}  // namespace tw
