// The game record as the game screens feed it: a game's start, each entry
// of its record (a press that completes a move, a correction, the move a flag
// ended), and how it ended. The desktop backend writes it to the games store,
// entry by entry; the headless backend journals it. A game that never
// started is never begun here; the start press is not a press.
#pragma once

#include <cstdint>
#include <string>

#include "record/game.h"

namespace tw {

struct RecordedStart {
    std::string type;     // "same", "each" or "tournament"
    std::string control;  // the time-control text ("300", "180+2", ...)
    std::string white;    // players' names as the game screen shows them
    std::string black;
};

class GameRecorder {
public:
    virtual ~GameRecorder() = default;
    // Begins a game; a game still open is ended first as "*" "closed".
    virtual void begin(const RecordedStart& start) = 0;
    // Any entry of the record, in the order it happened.
    virtual void press(const record::Press& press) = 0;
    // result "1-0", "0-1", "1/2-1/2" or "*"; reason "flag", "timeup",
    // "restart", "quit", "closed" or a result given at the board.
    virtual void end(const std::string& result, const std::string& reason) = 0;
    virtual bool inGame() const = 0;
    // A line for the screen while entries are not reaching the record (a
    // full disk: they are kept and written once it takes them again); empty
    // while all is well.
    virtual std::string trouble() const { return {}; }
};

}  // namespace tw
