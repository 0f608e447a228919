/*
 * Sums up a game's moves per side in one pass, then derives the averages once the totals are
 * complete. Separately it walks a time control's stages to find the moves that open a new one; the
 * overload taking text parses it and hands over to the one taking a control.
 */
#include "record/figures.h"

namespace tw::record {

Figures computeFigures(const Game& game) {
    Figures out;
    for (const Press& press : game.presses) {
        if (press.kind != EntryKind::Move || (press.side != 1 && press.side != 2)) continue;
        auto index = static_cast<std::size_t>(press.side - 1);
        SideFigures& side = out.sides[index];
        ++side.moves;
        side.totalMs += press.usedMs;
        // longestPly 0 means no move seen yet, so a first think of 0 ms is still recorded; the
        // strict > keeps the earlier ply on a tie.
        if (side.longestPly == 0 || press.usedMs > side.longestMs) {
            side.longestMs = press.usedMs;
            side.longestPly = press.ply;
        }
        out.series[index].push_back({press.ply, moveOfPly(press.ply), press.usedMs, press.clockMs, press.addedMs});
    }
    for (SideFigures& side : out.sides) {
        if (side.moves == 0) continue;
        // Round half away from zero; totals are never negative in practice.
        std::int64_t half = side.moves / 2;
        // Division truncates, so half the divisor goes in first: 10 ms over 4 moves gives (10 + 2)
        // / 4 = 3.
        side.averageMs = (side.totalMs >= 0 ? side.totalMs + half : side.totalMs - half) / side.moves;
    }
    return out;
}

std::vector<int> stageBoundaries(const timing::TimeControl& control, int lastMove) {
    std::vector<int> out;
    if (control.stages.empty()) return out;
    int firstOfStage = 1;
    // Ends only by the breaks below: "40/5400" over 100 moves reaches 41, 81, then stops at 121.
    for (std::size_t i = 0;; ++i) {
        // Past the end the last stage repeats, if it has a move count.
        const timing::Stage& stage = control.stages[i < control.stages.size() ? i : control.stages.size() - 1];
        if (stage.moves <= 0) break;  // the rest of the game
        firstOfStage += stage.moves;
        if (firstOfStage > lastMove) break;
        out.push_back(firstOfStage);
    }
    return out;
}

std::vector<int> stageBoundaries(std::string_view controlText, int lastMove) {
    timing::ParseResult parsed = timing::parseTimeControl(controlText);
    if (const auto* control = std::get_if<timing::TimeControl>(&parsed)) return stageBoundaries(*control, lastMove);
    return {};
}

}  // namespace tw::record
