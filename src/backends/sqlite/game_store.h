// The durable games store: one SQLite file (WAL, synchronous=FULL) holding
// every recorded game and its presses. Each call that records is one
// statement in autocommit, so a press has reached the file when press()
// returns, and a kill loses at most the press in flight. A game whose end
// was never written reads as "*" "closed".
//
// Faults never leave this class, as with the preference store: a damaged
// file is moved aside (".corrupt-<timestamp>") and a fresh one started; a
// file that can't be opened or written, or one from a newer schema, is said
// once on stderr and the run goes on without history (records are dropped,
// listings are empty). A sound file that can't be written (a read-only file
// or folder, a full disk) is opened read-only: its games list and load, new
// ones are not recorded, and that is said once. Main thread only; names are
// bound, never spliced. With TOCKWISE_TRACE_WRITES set, each recorded game
// and press says on stderr once it is in the file, for crash tests.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "record/game.h"
#include "record/game_history.h"
#include "record/game_recorder.h"

struct sqlite3;
struct sqlite3_stmt;

namespace tw {

class GameStore : public GameRecorder, public GameHistory {
public:
    // 1: the first layout; 2: presses.added_ms.
    static constexpr int kSchemaVersion = 2;

    explicit GameStore(std::string path);
    // A game still open is ended as "*" "closed".
    ~GameStore() override;
    GameStore(const GameStore&) = delete;
    GameStore& operator=(const GameStore&) = delete;

    void begin(const RecordedStart& start) override;
    // begin() with the start given (UTC, ms since the epoch) instead of now.
    void beginAt(const RecordedStart& start, std::int64_t startedUnixMs);
    void press(const RecordedPress& press) override;
    void end(const std::string& result, const std::string& reason) override;
    bool inGame() const override { return gameId_ != 0; }
    // The open game's id, 0 when none.
    std::int64_t currentGame() const { return gameId_; }

    // Newest first; presses left empty, pressCount the last ply. limit < 0: all.
    std::vector<record::Game> list(int offset = 0, int limit = -1) override;
    std::int64_t count() override;
    std::optional<record::Game> load(std::int64_t id) override;
    // "last" or a game id in decimal; nullopt when there is no such game.
    std::optional<std::int64_t> find(std::string_view idOrLast);
    bool remove(std::int64_t id) override;
    std::int64_t lastId() override { return find("last").value_or(0); }

    const std::string& path() const { return path_; }
    // False once the file is out of reach; nothing is recorded then.
    bool durable() const { return db_ != nullptr && !readOnly_; }
    // Where a damaged file was moved; empty when none was.
    const std::string& movedAsideTo() const { return movedAsideTo_; }
    // Opened for reading only: games list and load, nothing is recorded.
    bool readOnly() const { return readOnly_; }

private:
    enum class Opened { Ok, Damaged, Failed };
    void openOrRecover();
    Opened open();
    bool openForReading();
    Opened checkVersion(std::int64_t& version);
    Opened createOrMigrate();
    Opened prepareStatements();
    void close();
    void moveAside();
    // After a failed statement: damage moves the file aside and starts afresh,
    // anything else ends history for the run. The open game is lost either way.
    void failed(int rc, const char* doing);
    void goWithoutHistory(const std::string& why);
    bool exec(const char* sql, int& rc);
    std::string lastError() const;

    std::string path_;
    bool traceWrites_ = false;
    std::string movedAsideTo_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* insertGame_ = nullptr;
    sqlite3_stmt* insertPress_ = nullptr;
    sqlite3_stmt* endGame_ = nullptr;
    std::int64_t gameId_ = 0;
    std::string failure_;  // why the file is out of reach, for the one message
    bool reported_ = false;
    bool recovered_ = false;
    bool newerSchema_ = false;
    bool readOnly_ = false;
    bool reportedDuplicate_ = false;
};

// <data dir>/tockwise/games.db, the data dir $XDG_DATA_HOME or ~/.local/share.
std::string defaultGamesPath();

}  // namespace tw
