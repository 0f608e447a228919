// Registers every screen of the app with the engine. One builder per screen:
// it creates the objects, their look and first state, attaches the components,
// wires their fields and binds their handlers.
#pragma once

#include "engine/engine.h"

namespace tw {

void registerAllScreens(Engine& engine);

void buildLaunchScreen(Engine& engine, Object& screen);          // launch_screen.cpp
void buildMainMenu(Engine& engine, Object& screen);              // main_menu_screen.cpp
void buildGamePlaySameTime(Engine& engine, Object& screen);      // game_screen.cpp
void buildGamePlayEachMoveTime(Engine& engine, Object& screen);  // game_screen.cpp
void buildGamePlayTournament(Engine& engine, Object& screen);    // tournament_screen.cpp
void buildGameReview(Engine& engine, Object& screen);            // review_screen.cpp
void buildGameHistory(Engine& engine, Object& screen);           // history_screen.cpp

}  // namespace tw
