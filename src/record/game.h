// A recorded game as the store keeps it and the review and exports read it:
// when it started, what was played, how it ended, and every press that
// completed a move. Plain data; no engine, no SQLite.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tw::record {

struct Press {
    int side = 0;               // 1 White, 2 Black
    int ply = 0;                // counted from 1 over both players
    std::int64_t usedMs = 0;    // time the move took
    std::int64_t clockMs = 0;   // the mover's clock after the move, additions included
    std::int64_t addedMs = 0;   // increment, stage time, delay given back
    bool operator==(const Press&) const = default;
};

struct Game {
    std::int64_t id = 0;
    std::int64_t startedUnixMs = 0;  // UTC
    std::string type;                // "same", "each" or "tournament"
    std::string control;             // the time-control text
    std::string white;
    std::string black;
    // A game whose end was never written (the app was killed) reads as "*" "closed".
    std::string result = "*";        // "1-0", "0-1" or "*"
    std::string reason = "closed";   // "flag", "timeup", "restart", "quit" or "closed"
    // Listings leave presses empty and give the highest ply recorded here (the
    // press count, plies running from 1 without gaps); a loaded game, presses.size().
    int pressCount = 0;
    std::vector<Press> presses;      // in ply order
};

// The move number a ply belongs to: plies 1 and 2 are move 1.
inline int moveOfPly(int ply) { return (ply + 1) / 2; }

// "2026-12-23 18:55:37" (UTC).
std::string formatUtc(std::int64_t unixMs);
// PGN's Date form, "2026.12.23" (UTC).
std::string formatPgnDate(std::int64_t unixMs);

}  // namespace tw::record
