// The texts the history list and the review show for a recorded game.
#pragma once

#include <cstdint>
#include <string>

#include "record/game.h"

namespace tw::review {

// A think or a clock, tenths cut off, never rounded up: "0:04.9", "12:30.0",
// "1:05:00.0". Negative values read as 0.
std::string formatThink(std::int64_t ms);
// "Same time", "Each move", "Tournament"; an unknown type as it stands.
std::string typeName(const std::string& type);
// How the game ended, in words: "on time", "time up", "restarted", "left",
// "app closed".
std::string endName(const std::string& reason);
// "Ann vs Bob".
std::string gameTitle(const record::Game& game);
// "Tournament 180+2 · 1-0 on time · 2026-01-01 00:00 · 41 moves" (UTC; the
// moves are the game's full moves begun).
std::string gameDetail(const record::Game& game);

}  // namespace tw::review
