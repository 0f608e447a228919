// The texts the history list and the review show for a recorded game.
#pragma once

#include <cstdint>
#include <string>

#include "record/game.h"

namespace tw::review {

// A think or a clock, tenths cut off, never rounded up: "0:04.9", "12:30.0",
// "1:05:00.0". Negative values read as 0.
std::string formatThink(std::int64_t ms);
// "2026-01-01 00:00", the players' local time.
std::string formatLocalMinute(std::int64_t unixMs);
// "Same time", "Each move", "Tournament"; an unknown type as it stands.
std::string typeName(const std::string& type);
// How the game ended, in words: "on time", "time up", "restarted", "left",
// "app closed", "interrupted", "in play"; a result given at the board by its
// reason ("checkmate", "resigned", ...).
std::string endName(const std::string& reason);
// What the moves table does not show, in the order it happened: each
// correction ("Move 3: Black's clock set 0:29.9 → 1:20.6, moves 2 → 1") and
// the flag's unfinished move ("Bob's flag fell on move 2 after 2:57.0"),
// joined by " · "; empty when there is none.
std::string entryNotes(const record::Game& game);
// "Ann vs Bob".
std::string gameTitle(const record::Game& game);
// "Tournament 180+2 · 1-0 on time · 2026-01-01 00:00 · 41 moves" (the
// players' local time; the moves are the game's full moves begun).
std::string gameDetail(const record::Game& game);

}  // namespace tw::review
