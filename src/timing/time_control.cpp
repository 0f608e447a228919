/*
 * Turns the text form of a time control into a TimeControl and back, and works out which stage a
 * given move belongs to. parseTimeControl runs a recursive-descent parser over the text. Its
 * methods share one read position and a running total of seconds for the side, and they leave
 * through a thrown Failure that becomes the returned ParseError. formatTimeControl walks the
 * finished structure in the order the grammar reads it. stageSpan does the arithmetic on move
 * numbers, and stageForMove hands on part of its result.
 */
#include "timing/time_control.h"

#include <algorithm>

#include "timing/stage_span.h"

namespace tw::timing {

namespace {

// 99 * 3600 = 356400, the figure quoted in the message for an addition that is too long.
constexpr std::int64_t kMaxSeconds = kMaxPerSide / kMicrosPerSecond;
// Move and period counts stay far below int's range so move arithmetic is safe.
constexpr std::int64_t kMaxCount = 99'999;
// Keeps 64-bit arithmetic far from overflow before the tighter limits are checked: even 999999999
// hours is only about 3.6e12 seconds.
constexpr std::int64_t kMaxNumber = 999'999'999;

// Thrown by Parser::fail and caught in parseTimeControl, so the parsing methods need no error
// returns.
struct Failure {
    ParseError error;
};

// Good for one parse() call, since pos_ and perSide_ are never reset. Each method starts reading
// at pos_ and leaves it on the first character it did not use.
class Parser {
public:
    explicit Parser(std::string_view text) : text_(text) {}

    TimeControl parse() {
        TimeControl control;
        if (text_.empty() || (peek() != '*' && (peek() < '0' || peek() > '9'))) fail(0, "a number or '*'");
        if (peek() == '*') {
            ++pos_;
            const std::size_t at = pos_;
            const std::int64_t seconds = duration();
            addToSide(seconds, at);
            if (seconds == 0) fail(at, "time above 0 (the clock would flag at once)");
            control.hourglass = true;
            control.stages.push_back(Stage{0, seconds * kMicrosPerSecond, Addition::None, 0});
            expectEnd("end of text");
            return control;
        }
        const std::size_t firstTimeAt = stages(control);
        bool overtime = false;
        if (peek() == 'j' || peek() == 'c') {
            overtimePart(control.overtime);
            overtime = true;
        }
        if (!overtime) {
            const Stage& last = control.stages.back();
            expectEnd(last.addition == Addition::None ? "':', an addition, overtime or end of text"
                                                      : "':', overtime or end of text");
        } else {
            expectEnd("end of text");
        }
        const Stage& first = control.stages.front();
        // A first stage of zero time is accepted if something else keeps the clock alive: "0d5"
        // and "0j3x30" pass, while "0+5" is refused because its increment would come only after a
        // completed move.
        if (first.time == 0 && first.addition != Addition::SimpleDelay && control.overtime.kind == OvertimeKind::None)
            fail(firstTimeAt, "time, a delay or overtime (the clock would flag at once)");
        return control;
    }

private:
    [[noreturn]] void fail(std::size_t at, std::string expected) {
        throw Failure{ParseError{at, std::move(expected), {}}};
    }
    // Yields '\0' past the end, so callers can compare without a bounds check. The end itself is
    // decided by expectEnd from the position, so a zero byte inside the text does not pass for it.
    char peek() const { return pos_ < text_.size() ? text_[pos_] : '\0'; }

    std::int64_t number() {
        const std::size_t at = pos_;
        std::int64_t value = 0;
        while (pos_ < text_.size() && text_[pos_] >= '0' && text_[pos_] <= '9') {
            value = value * 10 + (text_[pos_] - '0');
            // Checked after every digit, so value never grows beyond ten digits however long the
            // run is. The error points at the number's first digit.
            if (value > kMaxNumber) fail(at, "a number below 1000000000");
            ++pos_;
        }
        if (pos_ == at) fail(at, "a number");
        return value;
    }
    // Seconds: a bare number, or pieces with units in falling order ("1h30m", "90m", "3m20s").
    std::int64_t duration() { return withUnits(number()); }
    // Reads the units after `value`, just read, and any further pieces.
    std::int64_t withUnits(std::int64_t value) {
        static constexpr struct {
            char unit;
            std::int64_t seconds;
        } kUnits[] = {{'h', 3600}, {'m', 60}, {'s', 1}};
        std::size_t next = 0;  // the largest unit still allowed
        std::int64_t total = 0;
        for (;;) {
            // The search starts at next, so a unit that is repeated or larger than the previous
            // one is not found: "5m3h" fails at the 'h' expecting 's'.
            std::size_t u = next;
            while (u < std::size(kUnits) && peek() != kUnits[u].unit) ++u;
            if (u == std::size(kUnits)) {
                // Only a first number may go without a unit. "90" is 90 seconds, but "1h30" fails
                // because 30 follows a unit.
                if (next == 0) return value;  // no unit: seconds
                fail(pos_, next == 1 ? "'m' or 's'" : "'s'");
            }
            ++pos_;
            total += value * kUnits[u].seconds;
            next = u + 1;
            if (peek() < '0' || peek() > '9') return total;
            if (next == std::size(kUnits)) fail(pos_, "no more after the seconds");
            value = number();
        }
    }
    std::int64_t count(const char* what) {
        const std::size_t at = pos_;
        const std::int64_t value = number();
        if (value == 0) fail(at, std::string("a number of ") + what + " above 0");
        if (value > kMaxCount) fail(at, "at most 99999 " + std::string(what));
        return value;
    }
    // Main time and overtime a side can have in all, over the first pass.
    void addToSide(std::int64_t seconds, std::size_t at) {
        perSide_ += seconds;
        if (seconds > kMaxSeconds || perSide_ > kMaxSeconds) fail(at, "at most 99 hours a side");
    }

    // Returns where the first stage's time is written.
    std::size_t stages(TimeControl& control) {
        std::size_t firstTimeAt = 0;
        for (;;) {
            // Reached with an open stage only after a ':' was consumed, so pos_ - 1 points at that
            // colon: "300:60" fails at offset 3.
            if (!control.stages.empty() && control.stages.back().moves == 0)
                fail(pos_ - 1, "end of text or overtime (only the last stage may leave out its moves)");
            Stage stage;
            const std::size_t at = pos_;
            // The number's meaning depends on what follows. In "40/90m" the '/' makes 40 the move
            // count and a second number is read; in "90m" the same value goes on to withUnits as
            // the time.
            std::int64_t first = number();
            std::size_t timeAt = at;
            if (peek() == '/') {
                if (first == 0) fail(at, "a number of moves above 0");
                if (first > kMaxCount) fail(at, "at most 99999 moves");
                stage.moves = static_cast<int>(first);
                ++pos_;
                timeAt = pos_;
                first = number();
            }
            first = withUnits(first);
            if (control.stages.empty()) firstTimeAt = timeAt;
            addToSide(first, timeAt);
            stage.time = first * kMicrosPerSecond;
            if (peek() == '+' || peek() == 'd' || peek() == 'b') {
                const char kind = peek();
                ++pos_;
                const std::size_t addAt = pos_;
                const std::int64_t add = duration();
                // Additions are limited one by one and are not charged to perSide_, since what
                // they bring depends on the moves played.
                if (add > kMaxSeconds) fail(addAt, "at most 356400 seconds");
                // A zero addition is dropped, so "300+0" gives a control equal to that of "300".
                if (add > 0) {
                    stage.addition = kind == '+'   ? Addition::Fischer
                                     : kind == 'd' ? Addition::SimpleDelay
                                                   : Addition::Bronstein;
                    stage.additionTime = add * kMicrosPerSecond;
                }
            }
            control.stages.push_back(stage);
            if (peek() != ':') return firstTimeAt;
            ++pos_;
        }
    }

    void overtimePart(Overtime& overtime) {
        const bool byoyomi = peek() == 'j';
        ++pos_;
        overtime.kind = byoyomi ? OvertimeKind::Byoyomi : OvertimeKind::Canadian;
        overtime.count = static_cast<int>(count(byoyomi ? "periods" : "moves"));
        if (peek() != 'x') fail(pos_, "'x'");
        ++pos_;
        const std::size_t at = pos_;
        const std::int64_t period = duration();
        if (period == 0) fail(at, byoyomi ? "a period above 0 seconds" : "a block above 0 seconds");
        if (period > kMaxSeconds) fail(at, "at most 99 hours a side");
        // Byo-yomi charges all its periods, so "j5x30" adds 150 seconds to the side's total;
        // "c25x300" adds one block of 300.
        addToSide(byoyomi ? period * overtime.count : period, at);
        overtime.period = period * kMicrosPerSecond;
    }

    void expectEnd(const char* expected) {
        if (pos_ != text_.size()) fail(pos_, expected);
    }

    std::string_view text_;
    std::size_t pos_ = 0;
    std::int64_t perSide_ = 0;
};

void appendSeconds(std::string& out, Micros time) { out += std::to_string(time / kMicrosPerSecond); }

// "1h30m", "5m", "30s", "1m30s"; "0" for no time.
void appendWithUnits(std::string& out, Micros time) {
    // Whole seconds only; a fraction is cut off, so a time under one second is written as "0".
    std::int64_t s = time / kMicrosPerSecond;
    if (s == 0) {
        out += '0';
        return;
    }
    // Units come out in the falling order withUnits demands, with zero pieces left out: 5400 gives
    // "1h30m" and 3605 gives "1h5s".
    if (s >= 3600) out += std::to_string(s / 3600) + 'h';
    if (s % 3600 >= 60) out += std::to_string(s % 3600 / 60) + 'm';
    if (s % 60) out += std::to_string(s % 60) + 's';
}

}  // namespace

std::string ParseError::message() const {
    if (!why.empty()) return why;
    return "at position " + std::to_string(position + 1) + ": expected " + expected;
}

ParseResult parseTimeControl(std::string_view text) {
    // These two markers are answered before the parser runs, because why replaces the usual
    // position message.
    if (text == "?" || text == "-") {
        ParseError pgn{0, "a number or '*'", {}};
        pgn.why = text == "?"
                      ? "\"?\" is PGN's unknown time control; give the control itself, such as 300 or 180+2"
                      : "\"-\" is PGN's untimed game, which a clock cannot play; give a time control, such as 300";
        return pgn;
    }
    try {
        return Parser(text).parse();
    } catch (const Failure& f) { return f.error; }
}

std::string formatTimeControl(const TimeControl& control, TimeUnits units) {
    void (*const append)(std::string&, Micros) = units == TimeUnits::Suffixed ? appendWithUnits : appendSeconds;
    std::string out;
    if (control.hourglass) {
        out += '*';
        if (!control.stages.empty()) append(out, control.stages.front().time);
        return out;
    }
    for (std::size_t i = 0; i < control.stages.size(); ++i) {
        const Stage& s = control.stages[i];
        if (i > 0) out += ':';
        if (s.moves > 0) out += std::to_string(s.moves) + '/';
        append(out, s.time);
        // Both conditions matter for a control built without the parser: an addition kind with
        // zero time is not written.
        if (s.addition != Addition::None && s.additionTime > 0) {
            out += s.addition == Addition::Fischer ? '+' : s.addition == Addition::SimpleDelay ? 'd' : 'b';
            append(out, s.additionTime);
        }
    }
    if (control.overtime.kind != OvertimeKind::None) {
        out += control.overtime.kind == OvertimeKind::Byoyomi ? 'j' : 'c';
        out += std::to_string(control.overtime.count) + 'x';
        append(out, control.overtime.period);
    }
    return out;
}

// With stages of 40 and 20 moves, move 65 passes the first (1 to 40) and lies beyond the second
// (41 to 60). That one is last, so it repeats: (65 - 41) / 20 = 1, giving index 2 and moves 61 to
// 80. The returned stage points into control.stages, so it is valid only while that vector lives
// unchanged.
StageSpan stageSpan(const TimeControl& control, int move) {
    StageSpan span;
    if (control.stages.empty()) return span;
    // Zero and negative move numbers are treated as move 1. The 64-bit type keeps the sums below
    // from overflowing int.
    const std::int64_t m = std::max(move, 1);
    std::int64_t first = 1;
    for (std::size_t i = 0; i < control.stages.size(); ++i) {
        const Stage& s = control.stages[i];
        // An open stage takes all remaining moves, so the search ends here and lastMove stays 0.
        if (s.moves <= 0) return StageSpan{i, &s, first, 0};
        const std::int64_t last = first + s.moves - 1;
        if (m <= last) return StageSpan{i, &s, first, last};
        if (i + 1 == control.stages.size()) {
            const std::int64_t repeats = (m - first) / s.moves;
            const std::int64_t start = first + repeats * s.moves;
            return StageSpan{i + static_cast<std::size_t>(repeats), &s, start, start + s.moves - 1};
        }
        first = last + 1;
    }
    return span;  // not reached: the last stage either is open or repeats
}

StageAt stageForMove(const TimeControl& control, int move) {
    const StageSpan span = stageSpan(control, move);
    return StageAt{span.index, span.stage};
}

}  // namespace tw::timing
