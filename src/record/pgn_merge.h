// Clock times from a recorded game merged into a PGN file that holds the
// game's moves. After each main-line move comes one comment,
// "{[%clk H:MM:SS] [%emt H:MM:SS]}": the mover's clock after the move
// (additions included) and the time the move took, both rounded down to the
// second. The i-th main-line move takes the record's i-th press. Tags
// TimeControl, White, Black and Date are filled in when missing, empty or
// unknown ("?", "????.??.??"). Everything else - other tags, comments,
// variations, NAGs, the result, line breaks - is copied byte for byte. Only
// the file's first game is merged; the games after it are copied unchanged.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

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
    int fileMoves = 0;       // main-line moves (plies) of the file's first game
    int recordedPresses = 0;
    std::string error;
};

// With `force`, a count mismatch still merges: moves past the record's last
// press get no comment, presses past the file's last move are dropped.
PgnMerge mergeClockIntoPgn(std::string_view pgn, const Game& game, bool force);

// "H:MM:SS", rounded down to the second; a negative time reads as 0:00:00.
std::string formatClockTime(std::int64_t ms);

}  // namespace tw::record
