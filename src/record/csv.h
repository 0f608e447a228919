// A game's record as CSV (RFC 4180): a header line, then one row per entry
// (a move, a correction, the move a flag ended), lines ended with CRLF. A
// field holding a comma, a double quote, CR or LF is quoted, its quotes
// doubled. A text that a spreadsheet would take for a formula (it begins
// with '=', '+', '-', '@', a tab or CR) is written quoted behind a "'", as
// OWASP advises against formula injection; so is a text beginning with "'",
// so that readCsv gives every text back as it was.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "record/game.h"

namespace tw::record {

// Columns: game, started_utc, type, control, white, black, ply, move, side,
// player, used_ms, clock_ms, added_ms, entry, periods, moves_left,
// clock_before_ms, moves_before, moves_after. clock_ms is what the mover's
// face showed after the move (in overtime the period or the block's time
// left); entry is "move", "flag" or "correction" (a correction's clock_ms
// and moves_after are what it set, clock_before_ms and moves_before what it
// replaced); periods and moves_left are byo-yomi's periods and Canadian
// overtime's block moves left after the move (0 without).
std::string gameToCsv(const Game& game);

std::string csvField(std::string_view text);

// The rows of a CSV text as fields, guards taken off; nullopt when it is
// not well-formed (a quote left open, text after a closing quote).
std::optional<std::vector<std::vector<std::string>>> readCsv(std::string_view text);

// A game from gameToCsv's text; nullopt when it is not one.
std::optional<Game> gameFromCsv(std::string_view text);

}  // namespace tw::record
