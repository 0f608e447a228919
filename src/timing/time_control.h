// A tournament time control and its text form: PGN's TimeControl tag
// (seconds), extended with delays, stages, hourglass and overtime.
//
//   control  = stage { ":" stage } [ overtime ] | "*" seconds
//   stage    = [ moves "/" ] seconds [ ( "+" | "d" | "b" ) seconds ]
//   overtime = "j" periods "x" seconds | "c" moves "x" seconds
//   seconds  = number | number unit { number unit }   (units h, m, s, falling)
//
// A bare number is seconds, as PGN has it; players may write units instead
// ("5m+3s", "1h30m", "40/90m+30s:30m+30s").
// Only the last stage may leave out its move count. Overtime counts fully
// toward the 99 hours a side (all byo-yomi periods, one Canadian block).
//
// Times are kept in integer microseconds. parse(format(c)) == c for every
// control parse accepts, in either unit style; format gives the canonical text (no zero additions,
// no leading zeros).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace tw::timing {

using Micros = std::int64_t;
inline constexpr Micros kMicrosPerSecond = 1'000'000;
inline constexpr Micros kMicrosPerMs = 1'000;
// The longest a control may give one side, main time and overtime together.
inline constexpr Micros kMaxPerSide = 99LL * 3600 * kMicrosPerSecond;

// What a stage adds to, or holds back from, each move.
enum class Addition : std::uint8_t {
    None,
    Fischer,      // "+": added on completing the move
    SimpleDelay,  // "d": main time falls only after the delay has run out
    Bronstein,    // "b": min(used, delay) given back on completing the move
};

struct Stage {
    int moves = 0;  // moves in this stage; 0 = the rest of the game
    Micros time = 0;
    Addition addition = Addition::None;
    Micros additionTime = 0;  // 0 when addition is None
    bool operator==(const Stage&) const = default;
};

enum class OvertimeKind : std::uint8_t { None, Byoyomi, Canadian };

struct Overtime {
    OvertimeKind kind = OvertimeKind::None;
    int count = 0;      // byo-yomi: periods; Canadian: moves per block
    Micros period = 0;  // byo-yomi: one period; Canadian: one block
    bool operator==(const Overtime&) const = default;
};

struct TimeControl {
    // Played in order; a last stage with a move count repeats.
    std::vector<Stage> stages;
    Overtime overtime;
    // "*seconds": one stage of that time, no addition, no overtime; what the
    // mover uses is added to the opponent.
    bool hourglass = false;
    bool operator==(const TimeControl&) const = default;
};

struct ParseError {
    std::size_t position = 0;  // byte offset into the text where it went wrong
    std::string expected;      // what was expected there, e.g. "a number"
    // Set instead for a text that is PGN's but no control a clock can play
    // ("?" unknown, "-" untimed): says so in words.
    std::string why = {};
    // "at position N: expected X" (N counted from 1, as a player counts), or why.
    std::string message() const;
};

using ParseResult = std::variant<TimeControl, ParseError>;

// Refuses, with a ParseError, text outside the grammar, numbers that do not
// fit, controls over kMaxPerSide for a side, and controls that would flag at
// once (no time, no delay, no overtime).
ParseResult parseTimeControl(std::string_view text);
// Seconds: PGN's bare numbers (what files keep); Suffixed: "5m+3s", "1h30m".
enum class TimeUnits : std::uint8_t { Seconds, Suffixed };
std::string formatTimeControl(const TimeControl& control, TimeUnits units = TimeUnits::Seconds);

// The stage that governs move number `move` (counted from 1), with repeats
// of a last stage that has a move count; `index` counts stages from 0 and
// keeps growing through repeats.
struct StageAt {
    std::size_t index = 0;
    const Stage* stage = nullptr;
};
StageAt stageForMove(const TimeControl& control, int move);

}  // namespace tw::timing
