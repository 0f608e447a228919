// Two players' clocks under their time controls (FIDE Laws art. 6 and the
// tournament clocks' rules), driven only by the timestamps of presses. The
// cost of a move is the time between the press that started the mover's turn
// and the mover's own press; nothing is summed from frames, so the clocks do
// not drift however they are read.
//
// Sides: 1 White, 2 Black. White's clock runs first. A side's time runs out
// at the instant it reaches zero: a press at or after that instant is too
// late and the side has lost on time. After a flag nothing changes.
//
// Choices where the rules leave room:
// - Increments, Bronstein give-back, simple delay and stage times apply only
//   while a side is in main time. Overtime is the end of the game's time: a
//   side in it gets no stage time (only a correction takes it out).
// - A press in the instant main time reaches zero is already in overtime.
// - Hourglass only when both controls are hourglass; otherwise an hourglass
//   control plays as plain sudden death of its time.
// - Before overtime, SideView.periods / blockMovesLeft show what overtime
//   will start with.
// - A correction of the running side starts its turn afresh from the
//   corrected clock (a Bronstein give-back counts only time used after it);
//   what is left of its simple delay is kept. pause() at or after the instant
//   time ran out flags instead.
#pragma once

#include <array>
#include <optional>

#include "timing/time_control.h"

namespace tw::timing {

// One side's clock as it reads at a moment.
struct SideView {
    Micros main = 0;         // main time left, never below 0
    Micros delay = 0;        // in overtime: left of the current period or block;
                             // otherwise: left of this turn's simple delay, or
                             // the full delay while the side waits
    int periods = 0;         // byo-yomi periods left, the running one included
    int blockMovesLeft = 0;  // Canadian: moves still to make in the block
    bool inOvertime = false;
    int moves = 0;       // completed moves
    int stage = 1;       // from 1, counting repeats of a last stage
    int stageMoves = 0;  // moves of the current stage; 0: the rest of the game
    int movesToGo = 0;   // moves left in the current stage (0 when stageMoves is 0)
};

// What one completed move did to the mover's clock; for a flag, the
// unfinished move that ran the clock out.
struct PressRecord {
    int side = 0;
    int move = 0;            // the mover's move number, from 1
    Micros used = 0;         // time between the two presses, pauses excluded
    Micros clockAfter = 0;   // main time left after the press, additions included
    Micros added = 0;        // increment, Bronstein give-back and stage time added
    Micros shownAfter = 0;   // what the mover's face shows after it: in overtime the
                             // period or the block's time left, else clockAfter
    int periods = 0;         // byo-yomi periods left (before overtime: all of them)
    int blockMovesLeft = 0;  // Canadian: moves still to make in the block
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
    // After a flag: the flagged side's unfinished move, its time the whole of
    // what the clock had (clockAfter and shownAfter 0); empty before a flag.
    std::optional<PressRecord> flagged() const { return flagged_; }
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
    // A side's clock at a settled moment: for the waiting side, now; for the
    // running side, at its base (the start of the turn, or a correction).
    struct Side {
        Micros main = 0;
        int moves = 0;
        bool inOvertime = false;
        int periods = 0;
        int blockMovesLeft = 0;
        Micros overtimeLeft = 0;  // of the current period or block
        Micros delayLeft = 0;     // of this turn's simple delay
    };
    struct Consumed {
        Side side;
        bool flagged = false;
    };

    static int slot(int side) { return side - 1; }
    Consumed consume(int side, Micros used) const;
    Micros limit(int side) const;  // running time from the base to the flag
    Micros usedSinceBase(Micros now) const;
    Micros delayFor(int side, const Side& s) const;
    bool running() const;
    void setFlag();
    void rebase();

    std::array<TimeControl, 2> controls_;
    bool hourglass_ = false;
    std::array<Side, 2> sides_;
    int turn_ = 0;
    int flag_ = 0;
    bool paused_ = false;
    Micros runFrom_ = 0;     // when the running side's clock last started
    Micros usedBefore_ = 0;  // running time since the base, before runFrom_
    Micros usedAtBase_ = 0;  // running time of this turn before the base
    std::optional<PressRecord> flagged_;
};

}  // namespace tw::timing
