// A recorded game as the store keeps it and the review and exports read it:
// when it started, what was played, how it ended, and every entry of its
// record in the order it happened: each press that completed a move, each
// correction an arbiter made, and the unfinished move a flag ended. Plain
// data; no engine, no SQLite. Press is the one shape an entry has from the
// game screen to the store, the journal, the review and the exports.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "timing/game_clock.h"

namespace tw::record {

enum class EntryKind : int {
    Move = 0,        // a press that completed a move
    Flag = 1,        // the move the flag ended: the time it ran
    Correction = 2,  // a side's clock or move count set while paused
};

// "move", "flag", "correction"; kindFromName is false for any other text.
const char* kindName(EntryKind kind);
bool kindFromName(std::string_view name, EntryKind& kind);

struct Press {
    int side = 0;  // 1 White, 2 Black
    // The press's position in the game, from 1 over both players: a move is
    // the ply-th press, the flag's move the one after the last press, and a
    // correction carries the count of presses made before it.
    int ply = 0;
    std::int64_t usedMs = 0;  // time the move took (a flag: the time it ran)
    // The mover's clock as its face shows it after the move, additions
    // included: in overtime the fresh period or the block's time left.
    // A correction: the clock it set.
    std::int64_t clockMs = 0;
    std::int64_t addedMs = 0;  // increment, stage time, delay given back
    EntryKind kind = EntryKind::Move;
    int periods = 0;    // byo-yomi periods left after it; 0 without byo-yomi
    int movesLeft = 0;  // Canadian: moves left in the block; 0 without
    // A correction's side before it (clockMs and movesAfter say after).
    std::int64_t clockBeforeMs = 0;
    int movesBefore = 0;
    int movesAfter = 0;
    bool operator==(const Press&) const = default;
};

// A move or the flag's move from what the clock said, times cut to the
// millisecond; the ply comes from whoever counts the game's presses.
Press pressFromClock(const timing::PressRecord& record, int ply, EntryKind kind = EntryKind::Move);

struct Game {
    std::int64_t id = 0;
    std::int64_t startedUnixMs = 0;  // UTC
    std::string type;                // "same", "each" or "tournament"
    std::string control;             // the time-control text
    std::string white;
    std::string black;
    // A game whose end was never written reads as "*" "interrupted" (the app
    // was killed), or "*" "playing" while a running app still records it.
    std::string result = "*";  // "1-0", "0-1", "1/2-1/2" or "*"
    // "flag", "timeup", "restart", "quit", "closed", "interrupted",
    // "playing", or a result given at the board ("mate", "resigned", ...).
    std::string reason = "closed";
    // The moves pressed (entries of kind Move); listings leave presses empty.
    int pressCount = 0;
    std::vector<Press> presses;  // every entry, in the order it happened
};

// The move number a ply belongs to: plies 1 and 2 are move 1. A ply below 1
// is move 0; the largest int is move 1073741824 (no overflow).
inline int moveOfPly(int ply) { return ply < 1 ? 0 : int((static_cast<long long>(ply) + 1) / 2); }

// The game's moves (entries of kind Move) in order.
std::vector<Press> movesOf(const Game& game);

// "2026-12-23 18:55:37" (UTC).
std::string formatUtc(std::int64_t unixMs);
// PGN's Date form, "2026.12.23" (UTC).
std::string formatPgnDate(std::int64_t unixMs);

}  // namespace tw::record
