// The game record as the game screens feed it: a game's start, each press
// that completes a move, and how it ended. The desktop backend writes it to
// the games store, press by press; the headless backend journals it. A game
// that never started is never begun here; the start press is not a press.
#pragma once

#include <cstdint>
#include <string>

namespace tw {

struct RecordedStart {
    std::string type;     // "same", "each" or "tournament"
    std::string control;  // the time-control text ("300", "180+2", ...)
    std::string white;    // players' names as the game screen shows them
    std::string black;
};

struct RecordedPress {
    int side = 0;                // 1 White, 2 Black
    int ply = 0;                 // counted from 1 over both players
    std::int64_t usedMs = 0;     // time the move took
    std::int64_t clockMs = 0;    // the mover's clock after the move, additions included
    std::int64_t addedMs = 0;    // increment, stage time, delay given back
};

class GameRecorder {
public:
    virtual ~GameRecorder() = default;
    // Begins a game; a game still open is ended first as "*" "closed".
    virtual void begin(const RecordedStart& start) = 0;
    virtual void press(const RecordedPress& press) = 0;
    // result "1-0", "0-1" or "*"; reason "flag", "timeup", "restart", "quit" or "closed".
    virtual void end(const std::string& result, const std::string& reason) = 0;
    virtual bool inGame() const = 0;
};

}  // namespace tw
