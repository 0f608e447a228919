// What the game screens hand the game record, counted in one place: the
// ply of each entry is its press's position in the game (a correction of the
// move counters never renumbers a press), a correction is an entry of its
// own, and a flag records the unfinished move it ended. Owned by a game
// screen's controller; a feed without a recorder records nothing.
#pragma once

#include <cstdint>
#include <string>

#include "record/game_recorder.h"
#include "timing/game_clock.h"

namespace tw {

class GameHistory;

class RecordFeed {
public:
    // Begins a game in `recorder` (none: nothing is recorded); the game's
    // id is read from `history` for the review.
    void begin(GameRecorder* recorder, GameHistory* history, const RecordedStart& start);
    void move(const timing::PressRecord& record);
    // The flagged side's unfinished move (clock 0), before end().
    void flag(const timing::PressRecord& unfinished);
    // A side's clock and completed moves set by a correction; nothing is
    // recorded when neither changed.
    void correction(int side, timing::Micros clockBefore, int movesBefore, timing::Micros clockAfter, int movesAfter);
    void end(const std::string& result, const std::string& reason);
    // A result given at the board: it ends the game being recorded, or,
    // after the game ended (on time), becomes that game's result. False when
    // there was no game to give it to or it could not be kept.
    bool giveResult(const std::string& result, const std::string& reason);

    bool recording() const { return recorder_ != nullptr; }
    // The recorder's line for the screen while its entries are not reaching
    // the record; empty while all is well (see GameRecorder::trouble).
    std::string trouble() const { return last_ ? last_->trouble() : std::string(); }
    // The game's id in the history (0 when unknown), kept after end().
    std::int64_t gameId() const { return gameId_; }
    int plies() const { return plies_; }

private:
    GameRecorder* recorder_ = nullptr;
    GameRecorder* last_ = nullptr;  // the recorder of the last game, ended or not
    GameHistory* history_ = nullptr;
    std::int64_t gameId_ = 0;
    int plies_ = 0;
};

}  // namespace tw
