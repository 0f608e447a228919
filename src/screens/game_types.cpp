/*
 * Holds the table of game types and finds its rows by screen name or by mode number. The table is
 * a static local, built on the first call and kept until the program ends, so the span, references
 * and pointers handed out stay valid. Both lookups scan the rows in order and return the first
 * match.
 */
#include "screens/game_types.h"

#include <cassert>

#include "game/prefs_keys.h"
#include "screens/screens.h"
#include "screens/time_panel_layout.h"
#include "screens/tournament_menu_area.h"

namespace tw {

std::span<const GameTypeEntry> gameTypeTable() {
    static const GameTypeEntry table[] = {
        {{1, kGamePlaySameTime, "same", "Same-time game", "Same time", "same", "sameTime", "sameClick"},
         buildGamePlaySameTime,
         [](Engine& e, Object& area, const MenuAreaParts& p) {
             // The click sound is dereferenced here, so it must be set; the advert is passed on as
             // a pointer.
             buildMainMenuTimePanel(e, area, *p.clickSound, p.inter, mainMenuSameTimeRules(), "Time per player");
         }},
        {{2, kGamePlayEachMoveTime, "each", "Each-move game", "Each move", "eachMove", "eachMoveTime",
          "eachMoveClick"},
         buildGamePlayEachMoveTime,
         [](Engine& e, Object& area, const MenuAreaParts& p) {
             buildMainMenuTimePanel(e, area, *p.clickSound, p.inter, mainMenuEachMoveRules(), "Time per move");
         }},
        {{3, kGamePlayTournament, "tournament", "Tournament game", "Tournament", "tournament", "tournamentTime",
          "tournamentClick"},
         buildGamePlayTournament,
         buildTournamentMenuArea},
    };
    return table;
}

const GameType& gameTypeOfScreen(std::string_view screen) {
    for (const GameTypeEntry& entry : gameTypeTable())
        if (screen == entry.type.screen) return entry.type;
    assert(false && "gameTypeOfScreen: the screen is not a game type's");
    // With asserts compiled out, an unknown screen gets the first row, the same-time game.
    return gameTypeTable().front().type;
}

const GameType* gameTypeForMode(std::int32_t mode) {
    for (const GameTypeEntry& entry : gameTypeTable())
        if (entry.type.mode == mode) return &entry.type;
    return nullptr;
}

}  // namespace tw
