// One game type as the components see it: the value stored in "gameMode",
// the screen it is played on and the names the main menu gives it. Every
// type is a row of the table in screens/game_types.h, which also knows how to
// build its screen and its menu area; components are handed their rows.
#pragma once

#include <cstdint>

namespace tw {

struct GameType {
    std::int32_t mode;          // the "gameMode" value that chooses it
    const char* screen;         // its game screen
    const char* recordType;     // how the game record names it
    const char* title;          // the heading of its game screen's ready panel
    const char* menuCaption;    // its game-type button in the main menu
    const char* menuButtonRef;  // the main menu's reference to that button
    const char* menuAreaRef;    // ... to the area the button shows
    const char* menuHandler;    // ... and the handler the button calls
};

}  // namespace tw
