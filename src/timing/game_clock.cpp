/*
 * Keeps both sides' clocks without a timer of its own: callers pass in the time, and what is left
 * follows from the settled state in sides_ and the time used since a base. start sets side 1
 * running, press settles a turn and hands over, pause banks the time used, and correct is accepted
 * only while paused. consume does the arithmetic on a copy, so view changes nothing. limit has to
 * agree with consume on when the flag falls, because observe, pause and setFlag rely on it.
 */
#include "timing/game_clock.h"

#include <algorithm>

#include "timing/stage_span.h"

namespace tw::timing {

namespace {

bool validSide(int side) { return side == 1 || side == 2; }
// Swaps 1 and 2; any other value gives no valid side.
int other(int side) { return 3 - side; }


}  // namespace

// hourglass_ reads controls_ because the parameters have been moved from. Time flows between the
// sides only if both controls are hourglasses.
GameClock::GameClock(TimeControl white, TimeControl black)
    : controls_{std::move(white), std::move(black)}, hourglass_(controls_[0].hourglass && controls_[1].hourglass) {
    for (int side = 1; side <= 2; ++side) {
        const TimeControl& c = controls_[slot(side)];
        Side& s = sides_[slot(side)];
        s.main = c.stages.empty() ? 0 : c.stages.front().time;
        s.delayLeft = delayFor(side, s);
    }
}

// The full simple delay the side's next turn starts with; none in overtime.
Micros GameClock::delayFor(int side, const Side& s) const {
    if (s.inOvertime) return 0;
    // Asks about the move to come, hence moves + 1.
    const StageSpan span = stageSpan(controls_[slot(side)], s.moves + 1);
    if (span.stage == nullptr || span.stage->addition != Addition::SimpleDelay) return 0;
    return span.stage->additionTime;
}

// The running side's clock after `used` running time from its base: the
// simple delay first, then main time, then overtime.
GameClock::Consumed GameClock::consume(int side, Micros used) const {
    Consumed c{sides_[slot(side)], false};
    Side& s = c.side;
    const Overtime& ot = controls_[slot(side)].overtime;
    Micros t = std::max<Micros>(used, 0);
    if (!s.inOvertime) {
        const Micros d = std::min(t, s.delayLeft);
        s.delayLeft -= d;
        t -= d;
        // While delay remains, main time is untouched.
        if (s.delayLeft > 0) return c;
        if (t < s.main) {
            s.main -= t;
            return c;
        }
        t -= s.main;
        s.main = 0;
        if (ot.kind == OvertimeKind::None) {
            c.flagged = true;
            return c;
        }
        s.inOvertime = true;
        s.overtimeLeft = ot.period;
        if (ot.kind == OvertimeKind::Byoyomi) s.periods = ot.count;
        else s.blockMovesLeft = ot.count;
    }
    if (t < s.overtimeLeft) {
        s.overtimeLeft -= t;
        return c;
    }
    if (ot.kind == OvertimeKind::Byoyomi && ot.period > 0) {
        // Example: 600 s main, 5 periods of 30 s, 700 s used. 100 s falls into overtime, rest is
        // 70 s, spent is 1 + 2 = 3, so 2 periods remain, with 30 - 10 = 20 s left in the current
        // one.
        const Micros rest = t - s.overtimeLeft;
        const Micros spent = 1 + rest / ot.period;  // periods run through
        if (spent < s.periods) {
            s.periods -= static_cast<int>(spent);
            s.overtimeLeft = ot.period - rest % ot.period;
            return c;
        }
        s.periods = 0;
    }
    s.overtimeLeft = 0;
    c.flagged = true;
    return c;
}

// The used time, counted from the base, at which the flag falls. periods includes the one being
// used, so with 2 periods and 20 s left of a 30 s period the result is 20 + 30 = 50 s.
Micros GameClock::limit(int side) const {
    const Side& s = sides_[slot(side)];
    const Overtime& ot = controls_[slot(side)].overtime;
    if (s.inOvertime) {
        if (ot.kind == OvertimeKind::Byoyomi)
            return s.overtimeLeft + static_cast<Micros>(std::max(s.periods - 1, 0)) * ot.period;
        return s.overtimeLeft;
    }
    Micros overtime = 0;
    if (ot.kind == OvertimeKind::Byoyomi) overtime = static_cast<Micros>(ot.count) * ot.period;
    else if (ot.kind == OvertimeKind::Canadian) overtime = ot.period;
    return s.delayLeft + s.main + overtime;
}

// Stays true during a pause, so callers that need a ticking clock also test paused_.
bool GameClock::running() const { return turn_ != 0 && flag_ == 0; }

// usedBefore_ is the time banked by pauses since the base. A now earlier than runFrom_ counts as
// zero instead of giving time back.
Micros GameClock::usedSinceBase(Micros now) const {
    if (paused_) return usedBefore_;
    return usedBefore_ + std::max<Micros>(now - runFrom_, 0);
}

void GameClock::setFlag() {
    // Charges exactly the limit however late the call comes, so the unfinished move's record holds
    // no time from after the flag fell.
    const Micros ran = limit(turn_);
    const Consumed c = consume(turn_, ran);
    Side& mover = sides_[slot(turn_)];
    PressRecord unfinished;
    unfinished.side = turn_;
    unfinished.move = mover.moves + 1;
    unfinished.used = usedAtBase_ + ran;
    flagged_ = unfinished;
    if (hourglass_) sides_[slot(other(turn_))].main += mover.main;
    mover = c.side;
    mover.main = 0;
    mover.delayLeft = 0;
    mover.overtimeLeft = 0;
    flag_ = turn_;
    paused_ = false;
}

// Folds the running side's time so far into its settled state.
void GameClock::rebase() {
    // With the clock paused, usedSinceBase ignores its argument and returns usedBefore_. The
    // amount moves to usedAtBase_, so the turn's record still covers its whole length.
    const Micros used = usedSinceBase(runFrom_);
    const Consumed c = consume(turn_, used);
    Side& mover = sides_[slot(turn_)];
    if (hourglass_) sides_[slot(other(turn_))].main += mover.main - c.side.main;
    mover = c.side;
    usedAtBase_ += used;
    usedBefore_ = 0;
}

bool GameClock::start(Micros at) {
    if (turn_ != 0) return false;
    turn_ = 1;
    runFrom_ = at;
    usedBefore_ = 0;
    usedAtBase_ = 0;
    return true;
}

// Gives nullopt if the press is out of turn, the clock is paused or no game is running. A press at
// or after the limit also gives nullopt and sets the flag.
std::optional<PressRecord> GameClock::press(int side, Micros at) {
    if (!running() || paused_ || side != turn_) return std::nullopt;
    const Micros used = usedSinceBase(at);
    const Consumed c = consume(side, used);
    if (c.flagged) {
        setFlag();
        return std::nullopt;
    }
    const TimeControl& control = controls_[slot(side)];
    Side s = c.side;
    PressRecord record;
    record.side = side;
    record.move = s.moves + 1;
    record.used = usedAtBase_ + used;
    if (!s.inOvertime) {
        const StageSpan span = stageSpan(control, record.move);
        if (span.stage != nullptr) {
            if (span.stage->addition == Addition::Fischer) record.added += span.stage->additionTime;
            // Gives back at most what was used: with a 5 s addition, 3 s used returns 3 s and 8 s
            // used returns 5 s.
            if (span.stage->addition == Addition::Bronstein) record.added += std::min(used, span.stage->additionTime);
            // The move that completes a stage earns its own addition and the next stage's time: 30
            // s Fischer and 1800 s make 1830 s.
            if (span.lastMove == record.move) {
                const StageSpan next = stageSpan(control, record.move + 1);
                record.added += next.stage->time;
            }
        }
        s.main += record.added;
    } else if (control.overtime.kind == OvertimeKind::Byoyomi) {
        // A press restores the current period in full; periods already run through stay lost.
        s.overtimeLeft = control.overtime.period;
    } else if (--s.blockMovesLeft <= 0) {
        // The block of moves is complete, so a new one starts with a full period and the old
        // remainder isn't carried over.
        s.blockMovesLeft = control.overtime.count;
        s.overtimeLeft = control.overtime.period;
    }
    s.moves = record.move;
    s.delayLeft = delayFor(side, s);
    record.clockAfter = s.main;
    record.shownAfter = s.inOvertime ? s.overtimeLeft : s.main;
    if (control.overtime.kind == OvertimeKind::Byoyomi)
        record.periods = s.inOvertime ? s.periods : control.overtime.count;
    if (control.overtime.kind == OvertimeKind::Canadian)
        record.blockMovesLeft = s.inOvertime ? s.blockMovesLeft : control.overtime.count;

    Side& mover = sides_[slot(side)];
    // Uses the main time before additions, so only time actually spent passes to the opponent.
    if (hourglass_) sides_[slot(other(side))].main += mover.main - c.side.main;
    mover = s;
    Side& next = sides_[slot(other(side))];
    next.delayLeft = delayFor(other(side), next);
    turn_ = other(side);
    // Never moves backwards, so an out-of-order time can't charge the same stretch twice.
    runFrom_ = std::max(at, runFrom_);
    usedBefore_ = 0;
    usedAtBase_ = 0;
    return record;
}

void GameClock::observe(Micros now) {
    if (running() && !paused_ && usedSinceBase(now) >= limit(turn_)) setFlag();
}

bool GameClock::pause(Micros at) {
    if (!running() || paused_) return false;
    const Micros used = usedSinceBase(at);
    // Tested before pausing, so a clock that has already run out is flagged instead of being
    // frozen.
    if (used >= limit(turn_)) {
        setFlag();
        return false;
    }
    usedBefore_ = used;
    runFrom_ = std::max(at, runFrom_);
    paused_ = true;
    return true;
}

bool GameClock::resume(Micros at) {
    if (!running() || !paused_) return false;
    paused_ = false;
    runFrom_ = std::max(at, runFrom_);
    return true;
}

bool GameClock::correct(int side, Micros main, int moves) {
    if (!running() || !paused_ || !validSide(side) || main < 0 || moves < 0) return false;
    // Settles the banked time first. If 20 s were used before the pause and main is set to 290 s,
    // the clock resumes from 290 s, not 270 s.
    rebase();
    Side& s = sides_[slot(side)];
    s.main = main;
    s.moves = moves;
    // Main time above zero takes the side out of overtime; overtime starts afresh when it runs out
    // again.
    if (main > 0 && s.inOvertime) {
        s.inOvertime = false;
        s.periods = 0;
        s.blockMovesLeft = 0;
        s.overtimeLeft = 0;
    }
    // The waiting side's next turn takes the delay of its new stage; the
    // running side keeps what is left of this turn's.
    if (side != turn_) s.delayLeft = delayFor(side, s);
    return true;
}

bool GameClock::started() const { return turn_ != 0; }
bool GameClock::paused() const { return paused_; }
int GameClock::turn() const { return turn_; }
int GameClock::flag() const { return flag_; }
const TimeControl& GameClock::control(int side) const { return controls_[side == 2 ? 1 : 0]; }

SideView GameClock::view(int side, Micros now) const {
    SideView v;
    if (!validSide(side)) return v;
    const TimeControl& control = controls_[slot(side)];
    const bool runs = running() && side == turn_;
    Side s = runs ? consume(side, usedSinceBase(now)).side : sides_[slot(side)];
    if (hourglass_ && running() && side != turn_) {
        const Micros used = usedSinceBase(now);
        // The waiting side's hourglass fills live with the main time the mover has used so far;
        // press makes the transfer permanent.
        s.main += sides_[slot(turn_)].main - consume(turn_, used).side.main;
    }
    v.main = s.main;
    v.inOvertime = s.inOvertime;
    v.moves = s.moves;
    // In overtime this field carries the time left in the period or block instead of a delay.
    if (s.inOvertime) v.delay = s.overtimeLeft;
    else if (runs || side == flag_) v.delay = s.delayLeft;
    else v.delay = delayFor(side, s);
    if (control.overtime.kind == OvertimeKind::Byoyomi) v.periods = s.inOvertime ? s.periods : control.overtime.count;
    if (control.overtime.kind == OvertimeKind::Canadian)
        v.blockMovesLeft = s.inOvertime ? s.blockMovesLeft : control.overtime.count;
    const StageSpan span = stageSpan(control, s.moves + 1);
    v.stage = static_cast<int>(span.index) + 1;
    if (span.stage != nullptr && span.stage->moves > 0) {
        v.stageMoves = span.stage->moves;
        v.movesToGo = static_cast<int>(span.lastMove - s.moves);
    }
    return v;
}

Micros GameClock::untilFlag(Micros now) const {
    if (!running()) return 0;
    // Stays constant during a pause, because usedSinceBase does.
    return std::max<Micros>(limit(turn_) - usedSinceBase(now), 0);
}

}  // namespace tw::timing
