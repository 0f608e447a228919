// The browser's games store, with the desktop store's contract: every game
// recorded, in progress or ended, is kept and read back at the next start.
// The games live in memory here; each change is handed to the page
// (tw_js_record) as one event, which the page appends to its games store in
// IndexedDB, committed with strict durability and in order. An entry is
// acknowledged once that commit completes, and what was acknowledged is read
// back whole: the page replays its stored events through the load* calls
// before the app starts.
//
// A game whose end was never stored reads as "*" "interrupted"; the game
// being recorded reads as "*" "playing". Ids are never given twice, not even
// a deleted game's. The game being played is never deleted.
//
// When the page cannot store (storage full, blocked or failing), it keeps
// the events in order and tries again with the next one; meanwhile
// trouble() says so on the game screen, so nothing claims to be saved. The
// games of this visit still list and open. Main thread only.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "record/game.h"
#include "record/game_history.h"
#include "record/game_recorder.h"

namespace tw {

class BrowserGameStore : public GameRecorder, public GameHistory {
public:
    // Hands one event (a JSON object) to the page's store. The default is
    // tw_js_record; the page is the only other party.
    using Sink = void (*)(const std::string& json);
    explicit BrowserGameStore(Sink sink = nullptr);

    // Read back at start, in the order the events were stored; the games
    // are kept in the order of their ids.
    void loadStart(std::int64_t id, std::int64_t startedUnixMs, const RecordedStart& start);
    void loadEntry(std::int64_t id, const record::Press& press);
    void loadEnd(std::int64_t id, const std::string& result, const std::string& reason);
    void loadRemove(std::int64_t id);

    void begin(const RecordedStart& start) override;
    void press(const record::Press& press) override;
    void end(const std::string& result, const std::string& reason) override;
    bool inGame() const override { return open_ != 0; }
    std::string trouble() const override;
    // The page's word on its store: empty once events reach it again, else why not.
    void setTrouble(const std::string& why) { trouble_ = why; }

    std::vector<record::Game> list(int offset, int limit) override;
    std::int64_t count() override { return static_cast<std::int64_t>(games_.size()); }
    std::optional<record::Game> load(std::int64_t id) override;
    bool remove(std::int64_t id) override;
    std::string removeError() const override { return removeError_; }
    bool setResult(std::int64_t id, const std::string& result, const std::string& reason) override;
    std::int64_t lastId() override { return games_.empty() ? 0 : games_.back().id; }

private:
    record::Game* find(std::int64_t id);
    void seen(std::int64_t id);
    void send(const std::string& json) const;

    Sink sink_;
    std::vector<record::Game> games_;  // oldest first
    std::int64_t nextId_ = 1;
    std::int64_t open_ = 0;  // the game being recorded
    std::string trouble_;
    std::string removeError_;
};

// The entry as the page stores it: {"event":"press"|"flag"|"correction",...}.
std::string entryJson(std::int64_t game, const record::Press& press);

}  // namespace tw
