// The review's chart of a game: per move, White's and Black's time used as
// two bars side by side (White left), each side's clock after its moves as a
// line over them, and a mark where a new stage of the control begins. Bars
// are scaled to the longest think, lines to the largest clock, both over the
// chart's height with a small margin on top.
#pragma once

#include <vector>

#include "engine/scene.h"
#include "record/figures.h"

namespace tw::review {

struct TimeChartColors {
    Color whiteBar, blackBar;
    Color whiteClock, blackClock;
    Color stageMark;
    Color background;
    Color axis;
};

// `stageStarts`: the move numbers that open a new stage (record::stageBoundaries).
// No moves: an empty chart (background and axis only).
Chart buildTimeChart(const record::Figures& figures, const std::vector<int>& stageStarts,
                     const TimeChartColors& colors);

// The top of the chart's scales: the longest think and the largest clock (ms).
struct TimeChartScale {
    std::int64_t usedMs = 0;
    std::int64_t clockMs = 0;
};
TimeChartScale timeChartScale(const record::Figures& figures);

}  // namespace tw::review
