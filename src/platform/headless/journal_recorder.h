// The headless game recorder: each call journalled as one fixed line,
//   record start TYPE "CONTROL" "WHITE" "BLACK"
//   record press SIDE PLY USED_MS CLOCK_MS
//   record end RESULT REASON
// with texts quoted as the scenario language quotes them. Follows the
// GameRecorder contract: a press or end outside a game is not journalled,
// and a begin inside one journals "record end * closed" first.
#pragma once

#include "platform/game_recorder.h"
#include "platform/headless/journal.h"

namespace tw {

class JournalRecorder : public GameRecorder {
public:
    explicit JournalRecorder(Journal& journal) : journal_(journal) {}
    void begin(const RecordedStart& start) override;
    void press(const RecordedPress& press) override;
    void end(const std::string& result, const std::string& reason) override;
    bool inGame() const override { return inGame_; }

private:
    Journal& journal_;
    bool inGame_ = false;
};

}  // namespace tw
