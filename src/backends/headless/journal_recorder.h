// The headless game recorder: each call journalled as one fixed line,
//   record start TYPE "CONTROL" "WHITE" "BLACK"
//   record press SIDE PLY USED_MS CLOCK_MS
//   record correct SIDE PLY CLOCK_BEFORE_MS MOVES_BEFORE CLOCK_MS MOVES
//   record end RESULT REASON
// (with PERIODS or MOVES_LEFT appended to a press in a control that has
// overtime: "periods=N" / "block=N"). The flag's unfinished move is kept in
// the run's history, not journalled: the end line that follows says it.
// with texts quoted as the scenario language quotes them. Follows the
// GameRecorder contract: a press or end outside a game is not journalled,
// and a begin inside one journals "record end * closed" first.
//
// It also keeps the games of the run in memory, as the history the review
// and the history list read (ids from 1; started at kHeadlessEpochMs plus
// the monotonic clock's reading, so dates are the same on every run).
// Deleting a game journals nothing. The open game reads as "*" "closed"
// until it ends.
#pragma once

#include <cstdint>
#include <vector>

#include "backends/headless/journal.h"
#include "engine/services.h"
#include "record/game_history.h"
#include "record/game_recorder.h"

namespace tw {

// 2026-01-01 00:00:00 UTC.
inline constexpr std::int64_t kHeadlessEpochMs = 1'767'225'600'000;

class JournalRecorder : public GameRecorder, public GameHistory {
public:
    explicit JournalRecorder(Journal& journal, MonotonicClock* clock = nullptr) : journal_(journal), clock_(clock) {}
    void begin(const RecordedStart& start) override;
    void press(const record::Press& press) override;
    void end(const std::string& result, const std::string& reason) override;
    bool inGame() const override { return inGame_; }

    std::vector<record::Game> list(int offset, int limit) override;
    std::int64_t count() override { return static_cast<std::int64_t>(games_.size()); }
    std::optional<record::Game> load(std::int64_t id) override;
    bool remove(std::int64_t id) override;
    std::string removeError() const override { return removeError_; }
    // Journalled as "record result ID RESULT REASON".
    bool setResult(std::int64_t id, const std::string& result, const std::string& reason) override;
    std::int64_t lastId() override { return games_.empty() ? 0 : games_.back().id; }

private:
    Journal& journal_;
    MonotonicClock* clock_;
    bool inGame_ = false;
    std::vector<record::Game> games_;  // oldest first
    std::int64_t nextId_ = 1;
    std::string removeError_;
};

}  // namespace tw
