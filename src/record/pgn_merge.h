// Clock times from a recorded game merged into a PGN file that holds the
// game's moves. Each main-line move gets "[%clk H:MM:SS] [%emt H:MM:SS]": the
// time its mover's clock showed after it (additions included; in overtime the
// period or block time) and the time the move took, both rounded down to the
// second. They go into the comment right after the move when there is one
// (a [%clk] or [%emt] already there is replaced, its other commands and text
// kept), else into a new comment. Each move takes the record's next press of
// the side that made it; the first side to move is Black when the FEN tag
// says so. Corrections and the flag's move are no moves here.
//
// Tags White, Black, Date and TimeControl are filled in when missing, empty
// or unknown ("?", "????.??.??"). TimeControl is written in PGN's own
// grammar ("300", "180+2", "40/5400:1800", "*60") when that says the control
// exactly, else "?", with the exact text in the tag TockwiseTimeControl
// ("3600j5x30", "300d5", "180+2 / 60+1"). Lines the merge wrote into are
// Result goes in as the record's ("1-0", "0-1", "1/2-1/2"), tag and
// termination marker, only where the file's is "*" or missing: never over a
// different one (that is a warning). Lines the merge wrote into are
// wrapped at 79 characters (never inside a command, nor so that a line would
// start with '%' or '['); a file with CRLF line ends keeps them for what is
// added. Everything else - other tags, comments, variations, NAGs, the
// result, line breaks - is copied byte for byte. Only the file's first game
// is merged; the games after it are copied unchanged.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "record/game.h"

namespace tw::record {

struct PgnMerge {
    enum class Status {
        Merged,         // text holds the merged file
        CountMismatch,  // the move counts differ; text is empty unless forced
        Unreadable,     // the first game could not be read; error says why
    };
    Status status = Status::Merged;
    std::string text;
    int fileMoves = 0;        // main-line moves (plies) of the file's first game
    int recordedPresses = 0;  // the record's moves
    std::string error;        // Unreadable: why; CountMismatch: how the sides differ, when the totals agree
    // Said on stderr by the caller: a TimeControl of the file's own that
    // disagrees with the record.
    std::vector<std::string> warnings;
};

// Our own tag for a control PGN's grammar cannot say.
inline constexpr const char* kOwnTimeControlTag = "TockwiseTimeControl";
// PGN's export width.
inline constexpr std::size_t kLineWidth = 79;

// The control's text in PGN's TimeControl grammar, or "?" when it has no
// exact form there (delays, overtime, increments within a stage of moves,
// odds, a text that is not a control).
std::string pgnTimeControl(std::string_view controlText);

// With `force`, a count mismatch still merges: moves past the record's last
// press get no comment, presses past the file's last move are dropped.
PgnMerge mergeClockIntoPgn(std::string_view pgn, const Game& game, bool force);

// "H:MM:SS", rounded down to the second; a negative time reads as 0:00:00.
std::string formatClockTime(std::int64_t ms);

}  // namespace tw::record
