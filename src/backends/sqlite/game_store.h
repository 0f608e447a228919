// The durable games store: one SQLite file (WAL, synchronous=FULL) holding
// every recorded game and its record. Each call that records is one
// statement in autocommit, so an entry has reached the file when press()
// returns, and a kill loses at most the entry in flight. A game whose end
// was never written reads as "*" "playing" while the app recording it runs,
// else "*" "interrupted". Ids are never given twice; an entry is written only
// into a game that is still there, and a game being recorded (here or by
// another app on the same file) is not deleted.
//
// A write the file cannot take for now (a full disk, an I/O error, a lock
// held too long) is kept with everything after it, in order, and written by
// the next call that records once the file takes it; trouble() says so for
// the screen meanwhile, and stderr once.
//
// Access::Read (the read commands) never creates, renames or writes: a file
// that is missing, a folder, empty, not SQLite, SQLite but not a games file,
// or damaged is refused with one line on stderr (refusal() says what).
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
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "backends/sqlite/store_file.h"
#include "record/game.h"
#include "record/game_history.h"
#include "record/game_recorder.h"

struct sqlite3;
struct sqlite3_stmt;

namespace tw {

class GameStore : public GameRecorder, public GameHistory {
public:
    // 1: the first layout; 2: presses.added_ms; 3: every entry in order,
    // overtime, corrections, ids never reused, the game's writer.
    static constexpr int kSchemaVersion = 3;
    // The most plies, periods or moves a value read from the file may hold.
    static constexpr int kMaxPlies = 1'000'000;

    enum class Access { Record, Read };

    explicit GameStore(std::string path, Access access = Access::Record);
    // A game still open is ended as "*" "closed".
    ~GameStore() override;
    GameStore(const GameStore&) = delete;
    GameStore& operator=(const GameStore&) = delete;

    void begin(const RecordedStart& start) override;
    // begin() with the start given (UTC, ms since the epoch) instead of now.
    void beginAt(const RecordedStart& start, std::int64_t startedUnixMs);
    void press(const record::Press& press) override;
    void end(const std::string& result, const std::string& reason) override;
    bool inGame() const override { return open_; }
    std::string trouble() const override;
    // The open game's id, 0 when none.
    std::int64_t currentGame() const { return gameId_; }

    // Newest first; presses left empty, pressCount the last ply. limit < 0: all.
    std::vector<record::Game> list(int offset = 0, int limit = -1) override;
    std::int64_t count() override;
    std::optional<record::Game> load(std::int64_t id) override;
    // "last" or a game id in decimal; nullopt when there is no such game.
    std::optional<std::int64_t> find(std::string_view idOrLast);
    bool remove(std::int64_t id) override;
    std::string removeError() const override { return removeError_; }
    bool setResult(std::int64_t id, const std::string& result, const std::string& reason) override;
    std::int64_t lastId() override { return find("last").value_or(0); }

    const std::string& path() const { return path_; }
    // False once the file is out of reach; nothing is recorded then.
    bool durable() const { return db_ != nullptr && !readOnly_; }
    // Where a damaged file was moved; empty when none was.
    const std::string& movedAsideTo() const { return movedAsideTo_; }
    // Opened for reading only: games list and load, nothing is recorded.
    bool readOnly() const { return readOnly_; }
    // Access::Read: why the file was refused; empty when it is read.
    const std::string& refusal() const { return refusal_; }
    // Entries kept until the file takes them.
    std::size_t pendingWrites() const { return pending_.size(); }

private:
    using Opened = store_file::Opened;
    // A write kept in order until the file takes it.
    struct Pending {
        enum What { Begin, Press, End } what = Begin;
        RecordedStart start;
        std::int64_t startedUnixMs = 0;
        record::Press press;
        int seq = 0;
        std::string result, reason;
    };
    static constexpr int kGameGone = -1;  // a press's game is no longer in the file

    static std::string ownerToken();
    static bool ownerAlive(const std::string& owner);
    static bool isPassing(int rc);
    static std::optional<record::Press> pressFromRow(sqlite3_stmt* stmt);
    record::Game gameFromRow(sqlite3_stmt* stmt) const;
    std::string gameColumns() const;
    void queue(Pending op);
    bool flush();  // true when nothing is left to write
    int writeBegin(const Pending& op);
    int writePress(const Pending& op);
    int writeEnd(const Pending& op);
    void openToRead();
    std::string readableWhy();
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
    Access access_ = Access::Record;
    bool traceWrites_ = false;
    std::string owner_;
    std::int64_t version_ = 0;
    bool open_ = false;
    int nextSeq_ = 1;
    std::deque<Pending> pending_;
    std::string troubleWhy_;
    bool reportedTrouble_ = false;
    std::string refusal_;
    std::string removeError_;
    std::string lost_;  // why the record stopped during the open game, for trouble()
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
