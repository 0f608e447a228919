// A game's presses as CSV (RFC 4180): a header line, then one row per press,
// lines ended with CRLF. A field holding a comma, a double quote, CR or LF is
// quoted, its quotes doubled.
#pragma once

#include <string>
#include <string_view>

#include "record/game.h"

namespace tw::record {

// Columns: game, started_utc, type, control, white, black, ply, move, side,
// player, used_ms, clock_ms, added_ms.
std::string gameToCsv(const Game& game);

std::string csvField(std::string_view text);

}  // namespace tw::record
