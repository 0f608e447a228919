/*
 * Writes a game's start, presses and end as journal lines; begin() opens the game and end() closes
 * it, and presses or ends outside one are dropped.
 */
#include "platform/headless/journal_recorder.h"

#include "platform/headless/scenario_text.h"

namespace tw {

void JournalRecorder::begin(const RecordedStart& start) {
    // A game still open is ended first, so two start lines always have an end between them.
    if (inGame_) end("*", "closed");
    journal_.add("record start " + start.type + " " + quoteText(start.control) + " " + quoteText(start.white) + " " +
                 quoteText(start.black));
    inGame_ = true;
}

void JournalRecorder::press(const RecordedPress& press) {
    if (!inGame_) return;
    journal_.add("record press " + std::to_string(press.side) + " " + std::to_string(press.ply) + " " +
                 std::to_string(press.usedMs) + " " + std::to_string(press.clockMs));
}

void JournalRecorder::end(const std::string& result, const std::string& reason) {
    if (!inGame_) return;
    journal_.add("record end " + result + " " + reason);
    inGame_ = false;
}

}  // namespace tw
