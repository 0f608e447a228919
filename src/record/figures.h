// The review's figures for one game: per side the total, the average and the
// longest think, the series the time chart and the clock line are drawn
// from, and where a staged control moved on to its next stage.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "record/game.h"
#include "timing/time_control.h"

namespace tw::record {

struct SideFigures {
    int moves = 0;
    std::int64_t totalMs = 0;
    std::int64_t averageMs = 0;  // total / moves, rounded to the nearest ms; 0 without moves
    std::int64_t longestMs = 0;
    int longestPly = 0;  // the first ply with the longest think; 0 without moves
};

struct SeriesPoint {
    int ply = 0;
    int move = 0;  // move number, from 1
    std::int64_t usedMs = 0;
    std::int64_t clockMs = 0;
    std::int64_t addedMs = 0;
};

struct Figures {
    std::array<SideFigures, 2> sides;                // [0] White (side 1), [1] Black (side 2)
    std::array<std::vector<SeriesPoint>, 2> series;  // each side's presses in ply order
};

// Moves only (a correction or the flag's move is no move); entries with a
// side other than 1 or 2 are left out.
Figures computeFigures(const Game& game);

// The move numbers that open a new stage of `control` (a last stage with a
// move count repeats), up to and including `lastMove`. "40/5400:1800" over 60
// moves gives {41}; "40/5400" over 100 gives {41, 81}.
std::vector<int> stageBoundaries(const timing::TimeControl& control, int lastMove);
// The same from a control's text; none when the text does not parse.
std::vector<int> stageBoundaries(std::string_view controlText, int lastMove);

}  // namespace tw::record
