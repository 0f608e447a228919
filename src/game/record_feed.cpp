/*
 * Turns clock events into record entries and numbers the presses with one ply counter. begin()
 * must come first: move(), flag() and correction() do nothing without a recorder. end() drops the
 * recorder, so the first ending given is the one recorded; after that giveResult() can still
 * change the game's result through the history.
 */
#include "game/record_feed.h"

#include "record/game_history.h"

namespace tw {

void RecordFeed::begin(GameRecorder* recorder, GameHistory* history, const RecordedStart& start) {
    // Closes a game still being recorded before its recorder is replaced; otherwise this does
    // nothing.
    end("*", "closed");
    recorder_ = recorder;
    last_ = recorder;
    history_ = history;
    plies_ = 0;
    gameId_ = 0;
    if (!recorder_) return;
    recorder_->begin(start);
    gameId_ = history ? history->lastId() : 0;
}

void RecordFeed::move(const timing::PressRecord& record) {
    if (!recorder_) return;
    recorder_->press(record::pressFromClock(record, ++plies_));
}

// Uses plies_ + 1 without advancing the counter: after 40 presses the flag is entry 41, and
// plies() still says 40.
void RecordFeed::flag(const timing::PressRecord& unfinished) {
    if (!recorder_) return;
    recorder_->press(record::pressFromClock(unfinished, plies_ + 1, record::EntryKind::Flag));
}

void RecordFeed::correction(int side, timing::Micros clockBefore, int movesBefore, timing::Micros clockAfter,
                            int movesAfter) {
    if (!recorder_ || (clockBefore == clockAfter && movesBefore == movesAfter)) return;
    record::Press p;
    p.kind = record::EntryKind::Correction;
    p.side = side;
    p.ply = plies_;
    p.clockBeforeMs = clockBefore / timing::kMicrosPerMs;
    p.clockMs = clockAfter / timing::kMicrosPerMs;
    p.movesBefore = movesBefore;
    p.movesAfter = movesAfter;
    recorder_->press(p);
}

void RecordFeed::end(const std::string& result, const std::string& reason) {
    if (!recorder_) return;
    recorder_->end(result, reason);
    recorder_ = nullptr;
}

bool RecordFeed::giveResult(const std::string& result, const std::string& reason) {
    if (recorder_) {
        end(result, reason);
        return true;
    }
    return history_ && gameId_ != 0 && history_->setResult(gameId_, result, reason);
}

}  // namespace tw
