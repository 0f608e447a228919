// Two players' clocks under their time controls (FIDE Laws art. 6 and the
// tournament clocks' rules), driven only by the timestamps of presses. The
// cost of a move is the time between the press that started the mover's turn
// and the mover's own press; nothing is summed from frames, so the clocks do
// not drift however they are read.
//
// Sides: 1 White, 2 Black. White's clock runs first. A side's time runs out
// at the instant it reaches zero: a press at or after that instant is too
// late and the side has lost on time. After a flag nothing changes.
#pragma once

#include <array>
#include <optional>

#include "timing/time_control.h"

namespace tw::timing {

// One side's clock as it reads at a moment.
struct SideView {
    Micros main = 0;        // main time left, never below 0
    Micros delay = 0;       // in overtime: left of the current period or block;
                            // otherwise: left of this turn's simple delay, or
                            // the full delay while the side waits
    int periods = 0;        // byo-yomi periods left, the running one included
    int blockMovesLeft = 0; // Canadian: moves still to make in the block
    bool inOvertime = false;
    int moves = 0;          // completed moves
    int stage = 1;          // from 1, counting repeats of a last stage
    int stageMoves = 0;     // moves of the current stage; 0: the rest of the game
    int movesToGo = 0;      // moves left in the current stage (0 when stageMoves is 0)
};

// What one completed move did to the mover's clock.
struct PressRecord {
    int side = 0;
    int move = 0;            // the mover's move number, from 1
    Micros used = 0;         // time between the two presses, pauses excluded
    Micros clockAfter = 0;   // main time left after the press, additions included
    Micros added = 0;        // increment, Bronstein give-back and stage time added
};

class GameClock {
public:
    GameClock(TimeControl white, TimeControl black);

    // Starts White's clock at `at`. False once started.
    bool start(Micros at);
    // `side` completes a move at `at`. Returns the record of the move; empty
    // when the press changes nothing (not started, not that side's turn,
    // paused, flagged) or when it came too late, in which case the side is
    // flagged. A press stamped before the turn began counts as at its start.
    std::optional<PressRecord> press(int side, Micros at);
    // Flags the running side if its time has run out by `now`.
    void observe(Micros now);
    // Freezes both clocks and any delay. False before the start, after a
    // flag, or when already paused (resume: when not paused).
    bool pause(Micros at);
    bool resume(Micros at);
    // An arbiter's correction while paused: the side's main time and its
    // completed moves; the stage follows from the moves. False when not paused.
    bool correct(int side, Micros main, int moves);

    bool started() const;
    bool paused() const;
    int turn() const;  // 0 before the start, 1 or 2; the flagged side after a flag
    int flag() const;  // 0, or the side that lost on time
    const TimeControl& control(int side) const;

    SideView view(int side, Micros now) const;
    // Running time left before the running side flags, at `now` (0 when
    // flagged or not running; paused: what was left at the pause).
    Micros untilFlag(Micros now) const;

private:
    // (the implementation's own state)
};

}  // namespace tw::timing
