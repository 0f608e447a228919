/*
 * Journals a game's recording while building the same game in memory for the history. Beginning a
 * game appends it to the list, and while one is open, presses and the end go to the last entry.
 * Every write to that entry depends on the in-game flag, so removing the open game must also clear
 * it. The history methods work on the same list, whether or not a game is open.
 */
#include "backends/headless/journal_recorder.h"

#include <algorithm>

#include "backends/headless/journal_text.h"

namespace tw {

void JournalRecorder::begin(const RecordedStart& start) {
    // This must run before the new game is appended, since ending writes to the last entry.
    if (inGame_) end("*", "closed");
    journal_.add("record start " + start.type + " " + quoteText(start.control) + " " + quoteText(start.white) + " " +
                 quoteText(start.black));
    inGame_ = true;
    record::Game g;
    g.id = nextId_++;
    // Microseconds become milliseconds: a reading of 1,500,000 puts the start 1500 ms after the
    // epoch. Without a clock every game starts at the epoch itself.
    g.startedUnixMs = kHeadlessEpochMs + (clock_ ? clock_->nowUs() / 1000 : 0);
    g.type = start.type;
    g.control = start.control;
    g.white = start.white;
    g.black = start.black;
    games_.push_back(std::move(g));
}

void JournalRecorder::press(const record::Press& press) {
    if (!inGame_) return;
    const std::string side = std::to_string(press.side) + " " + std::to_string(press.ply) + " ";
    if (press.kind == record::EntryKind::Move) {
        std::string line = "record press " + side + std::to_string(press.usedMs) + " " +
                           std::to_string(press.clockMs);
        // Zero means the control has no such count, so the fields are left off.
        if (press.periods > 0) line += " periods=" + std::to_string(press.periods);
        if (press.movesLeft > 0) line += " block=" + std::to_string(press.movesLeft);
        journal_.add(line);
    } else if (press.kind == record::EntryKind::Correction) {
        journal_.add("record correct " + side + std::to_string(press.clockBeforeMs) + " " +
                     std::to_string(press.movesBefore) + " " + std::to_string(press.clockMs) + " " +
                     std::to_string(press.movesAfter));
    }
    // Entries of any kind are stored, but only moves raise the press count, so it can be smaller
    // than the list.
    record::Game& g = games_.back();
    g.presses.push_back(press);
    if (press.kind == record::EntryKind::Move) ++g.pressCount;
}

void JournalRecorder::end(const std::string& result, const std::string& reason) {
    if (!inGame_) return;
    journal_.add("record end " + result + " " + reason);
    inGame_ = false;
    games_.back().result = result;
    games_.back().reason = reason;
}

std::vector<record::Game> JournalRecorder::list(int offset, int limit) {
    return newestFirstPage(games_, offset, limit);
}

std::optional<record::Game> JournalRecorder::load(std::int64_t id) {
    // The caller gets a copy, so changing it leaves the history alone.
    for (const record::Game& g : games_)
        if (g.id == id) { return g; }
    return std::nullopt;
}

bool JournalRecorder::setResult(std::int64_t id, const std::string& result, const std::string& reason) {
    // An open game can be given a result too, but its end will overwrite it.
    for (record::Game& g : games_)
        if (g.id == id) {
            journal_.add("record result " + std::to_string(id) + " " + result + " " + reason);
            g.result = result;
            g.reason = reason;
            return true;
        }
    return false;
}

bool JournalRecorder::remove(std::int64_t id) {
    // Clearing first keeps an earlier failure's text from outliving a later success.
    removeError_.clear();
    auto it = std::find_if(games_.begin(), games_.end(), [id](const record::Game& g) { return g.id == id; });
    if (it == games_.end()) {
        removeError_ = "There is no such game";
        return false;
    }
    // The open game is the last one: removing it ends its recording
    // unjournalled. Only a scenario's screen load leaves a game open behind
    // the history; the desktop store refuses it (another window plays it).
    if (inGame_ && std::next(it) == games_.end()) inGame_ = false;
    // The ids of the other games stay as they are, and the removed one is not handed out again.
    games_.erase(it);
    return true;
}

}  // namespace tw
