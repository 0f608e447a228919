// The read side of the game record, for the history list and the review:
// past games newest first, one game with its presses, deleting one.
// Desktop: the games store; headless: the
// games the journal recorder kept in this run. Main thread only; a store out
// of reach reads as empty, nothing here throws.
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "record/game.h"

namespace tw {

class GameHistory {
public:
    virtual ~GameHistory() = default;
    // Newest first; presses left empty, pressCount the last ply. limit < 0: all.
    virtual std::vector<record::Game> list(int offset, int limit) = 0;
    virtual std::int64_t count() = 0;
    virtual std::optional<record::Game> load(std::int64_t id) = 0;
    // False when there was no such game or it could not be removed (a game
    // being played is never removed); removeError() then says why.
    virtual bool remove(std::int64_t id) = 0;
    virtual std::string removeError() const { return {}; }
    // The result the players gave at the board for a game that has ended
    // (on time, say, when the board had decided it): replaces its result
    // and reason. False when there is no such game or it could not be written.
    virtual bool setResult(std::int64_t id, const std::string& result, const std::string& reason) = 0;
    // The newest game's id (the one just recorded, when a game is open or has
    // just ended); 0 when there is none.
    virtual std::int64_t lastId() = 0;
};

// list() over games kept in memory, oldest first: a page of them newest
// first, their presses left out.
inline std::vector<record::Game> newestFirstPage(const std::vector<record::Game>& oldestFirst, int offset,
                                                 int limit) {
    std::vector<record::Game> out;
    const int n = static_cast<int>(oldestFirst.size());
    for (int i = n - 1 - std::max(offset, 0); i >= 0 && (limit < 0 || int(out.size()) < limit); --i) {
        out.push_back(oldestFirst[std::size_t(i)]);
        out.back().presses.clear();
    }
    return out;
}

}  // namespace tw
