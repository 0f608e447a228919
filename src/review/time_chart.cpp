/*
 * Turns the figures of a game into chart shapes in coordinates from 0 to 1, with x running over
 * the moves and y growing downward to the baseline at 1. timeChartScale finds the longest think
 * and the highest clock over both sides, and buildTimeChart measures against them. Bars and clock
 * lines therefore have separate scales, but White and Black can be compared within each.
 */
#include "review/time_chart.h"

#include <algorithm>

namespace tw::review {

namespace {
constexpr float kTop = 0.06f;      // room above the tallest bar and the highest clock
constexpr float kBarShare = 0.4f;  // of a move's slot, per side; the rest is the gap
}  // namespace

TimeChartScale timeChartScale(const record::Figures& figures) {
    TimeChartScale s;
    for (const auto& series : figures.series)
        for (const record::SeriesPoint& p : series) {
            s.usedMs = std::max(s.usedMs, p.usedMs);
            s.clockMs = std::max(s.clockMs, p.clockMs);
        }
    return s;
}

Chart buildTimeChart(const record::Figures& figures, const std::vector<int>& stageStarts,
                     const TimeChartColors& colors) {
    Chart chart;
    chart.background = colors.background;
    chart.baseline = 1;
    chart.axisColor = colors.axis;
    chart.markColor = colors.stageMark;
    int moves = 0;
    for (const auto& series : figures.series)
        for (const record::SeriesPoint& p : series) moves = std::max(moves, p.move);
    // Returns before the division by moves below; the chart then has its colours but no bars,
    // lines or marks.
    if (moves == 0) return chart;

    const TimeChartScale scale = timeChartScale(figures);
    const float slot = 1.0f / float(moves);
    // The largest value lands at 1 - 0.94 = 0.06, half of it at 0.53 and zero on the baseline. A
    // top of 0 puts everything on the baseline instead of dividing by zero.
    auto height = [](std::int64_t v, std::int64_t top) {
        return top > 0 ? 1 - (1 - kTop) * float(double(v) / double(top)) : 1.0f;
    };
    for (int side = 0; side < 2; ++side) {
        Chart::Line line{{}, side == 0 ? colors.whiteClock : colors.blackClock};
        for (const record::SeriesPoint& p : figures.series[side]) {
            const float left = float(p.move - 1) * slot;
            // White's bar covers 0.1 to 0.5 of the slot and Black's 0.5 to 0.9, so they touch in
            // the middle and 0.1 stays free at each edge.
            const float x = left + slot * (side == 0 ? 0.5f - kBarShare : 0.5f);
            chart.bars.push_back({x, slot * kBarShare, height(p.usedMs, scale.usedMs), 1,
                                  side == 0 ? colors.whiteBar : colors.blackBar});
            // The clock after the move, at the centre of the move's own bar.
            line.points.push_back(x + slot * kBarShare / 2);
            // Points are stored flat, x then y, so the two pushes must stay paired and in this
            // order.
            line.points.push_back(height(p.clockMs, scale.clockMs));
        }
        chart.lines.push_back(std::move(line));
    }
    // A stage starting at move 1 needs no mark, and one past the last move was not reached. With
    // 50 moves, a stage from move 41 is marked at 40 / 50 = 0.8, the left edge of that move's
    // slot.
    for (int move : stageStarts)
        if (move > 1 && move <= moves) chart.marks.push_back(float(move - 1) * slot);
    return chart;
}

}  // namespace tw::review
