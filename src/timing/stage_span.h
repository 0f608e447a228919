// Where a move falls in a control's stages: the stage, its occurrence (index
// counts repeats of a last stage with a move count) and the occurrence's moves.
#pragma once

#include <cstdint>

#include "timing/time_control.h"

namespace tw::timing {

struct StageSpan {
    std::size_t index = 0;
    const Stage* stage = nullptr;  // nullptr only for a control without stages
    std::int64_t firstMove = 1;
    std::int64_t lastMove = 0;  // 0: the stage runs to the end of the game
};

StageSpan stageSpan(const TimeControl& control, int move);

}  // namespace tw::timing
