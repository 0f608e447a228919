/*
 * Records games and their presses in an SQLite file and reads them back to list, load, correct or
 * delete. beginAt(), press() and end() each put an operation on pending_, and flush() writes that
 * queue in order: an error that may pass leaves it waiting for the next write, any other goes to
 * failed(), which may move a damaged file aside and open a new one. Opening checks the file before
 * writing to it, brings its schema to version 3, and falls back to reading only. gameId_, set when
 * a game's row is inserted, ties the queued presses and end to that row; a null db_ turns the
 * public calls away early.
 */
#include "backends/sqlite/game_store.h"

#include "backends/sqlite/read_only.h"
#include "backends/sqlite/store_file.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace tw {

using store_file::envOrEmpty;
using store_file::homeDir;
using store_file::isDamage;
using store_file::makeParentDirs;

namespace {

// Version 1 had no added_ms; 2 added it; 3 keeps every entry of a game's
// record in order (seq), moves, corrections and the flag's move alike, with
// what the face showed in overtime, and ids that are never given again
// (AUTOINCREMENT). A game being recorded carries its writer (owner: "PID
// START", START the process's start time in clock ticks); its end clears it.
// Listings count a game's moves over the key's range of that game.
constexpr const char* kGamesTable =
    " id INTEGER PRIMARY KEY AUTOINCREMENT, started_ms INTEGER NOT NULL, type TEXT NOT NULL,"
    " control TEXT NOT NULL, white TEXT NOT NULL, black TEXT NOT NULL, result TEXT, reason TEXT, owner TEXT";
// The defaults fill the columns that migrateFrom() does not copy: periods, moves_left,
// clock_before_ms, moves_before and moves_after are 0 for a press recorded under version 1 or 2.
constexpr const char* kPressesTable =
    " game INTEGER NOT NULL, seq INTEGER NOT NULL, ply INTEGER NOT NULL, kind INTEGER NOT NULL DEFAULT 0,"
    " side INTEGER NOT NULL, used_ms INTEGER NOT NULL, clock_ms INTEGER NOT NULL, added_ms INTEGER NOT NULL DEFAULT "
    "0,"
    " periods INTEGER NOT NULL DEFAULT 0, moves_left INTEGER NOT NULL DEFAULT 0,"
    " clock_before_ms INTEGER NOT NULL DEFAULT 0, moves_before INTEGER NOT NULL DEFAULT 0,"
    " moves_after INTEGER NOT NULL DEFAULT 0, PRIMARY KEY(game, seq)";
// A move's ply is its press's position: two moves of one ply are a slip.
constexpr const char* kMoveIndex = "CREATE UNIQUE INDEX presses_move ON presses(game, ply) WHERE kind = 0;";

// The version is set in the same script as the tables, which createOrMigrate() runs in one
// transaction, so another process does not see the tables without it. WITHOUT ROWID stores the
// presses in key order, one game's entries together and sorted by seq.
std::string createSchema() {
    return std::string("CREATE TABLE games(") + kGamesTable + ");" + "CREATE TABLE presses(" + kPressesTable +
           ") WITHOUT ROWID;" + kMoveIndex + "PRAGMA user_version = 3;";
}

// Versions 1 and 2 to 3: both tables rebuilt, ids and plies kept.
std::string migrateFrom(std::int64_t version) {
    std::string sql;
    // Adding the column first lets the one copy below serve both versions.
    if (version == 1) sql += "ALTER TABLE presses ADD COLUMN added_ms INTEGER NOT NULL DEFAULT 0;";
    // The owner is left NULL, so an old game without an end reads as interrupted. Each old press
    // takes its ply as its seq and kind 0: ply 7 becomes seq 7, ply 7, a move.
    sql += std::string("CREATE TABLE games_3(") + kGamesTable + ");" +
           "INSERT INTO games_3(id, started_ms, type, control, white, black, result, reason)"
           " SELECT id, started_ms, type, control, white, black, result, reason FROM games;"
           "DROP TABLE games; ALTER TABLE games_3 RENAME TO games;" +
           "CREATE TABLE presses_3(" + kPressesTable + ") WITHOUT ROWID;" +
           "INSERT INTO presses_3(game, seq, ply, kind, side, used_ms, clock_ms, added_ms)"
           " SELECT game, ply, ply, 0, side, used_ms, clock_ms, added_ms FROM presses;"
           "DROP TABLE presses; ALTER TABLE presses_3 RENAME TO presses;" +
           kMoveIndex + "PRAGMA user_version = 3;";
    return sql;
}

// result and reason are left NULL, which marks a game without an end: gameFromRow() looks at
// reason, remove() at result.
constexpr const char* kInsertGame =
    "INSERT INTO games(started_ms, type, control, white, black, owner) VALUES(?1, ?2, ?3, ?4, ?5, ?6)";
// Only into a game that is still there: a press never lands in a game
// deleted under it, nor in one that took its place.
constexpr const char* kInsertPress =
    "INSERT INTO presses(game, seq, ply, kind, side, used_ms, clock_ms, added_ms, periods, moves_left,"
    " clock_before_ms, moves_before, moves_after)"
    " SELECT ?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13 WHERE EXISTS(SELECT 1 FROM games WHERE id = ?1)";
constexpr const char* kEndGame = "UPDATE games SET result = ?2, reason = ?3, owner = NULL WHERE id = ?1";
// gameFromRow() reads these by position, 0 to 9, so a change of order must be made there and in
// gameColumns() too.
constexpr const char* kGameColumns =
    "SELECT id, started_ms, type, control, white, black, result, reason, owner,"
    " (SELECT count(*) FROM presses WHERE game = games.id AND kind = 0) FROM games";

// Runs a query for one number. No row gives 0, and so does a NULL, as from max(id) over an empty
// table; both return SQLITE_OK, so an error is told by the return code alone.
int queryInt(sqlite3* db, const char* sql, std::int64_t& out) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(stmt);
        if (rc == SQLITE_ROW) {
            out = sqlite3_column_int64(stmt, 0);
            rc = SQLITE_OK;
        } else if (rc == SQLITE_DONE) {
            out = 0;
            rc = SQLITE_OK;
        }
    }
    sqlite3_finalize(stmt);
    return rc;
}

// SQLite gives a null pointer for a zero-length value as well as for NULL, so both come back as an
// empty string. A caller that must tell them apart asks for the column's type, as gameFromRow()
// does.
std::string columnText(sqlite3_stmt* stmt, int column) {
    const void* bytes = sqlite3_column_blob(stmt, column);
    int size = sqlite3_column_bytes(stmt, column);
    return bytes ? std::string(static_cast<const char*>(bytes), static_cast<std::size_t>(size)) : std::string();
}

// SQLITE_STATIC makes SQLite keep the pointer instead of copying, so the string must stay alive
// and unchanged until the statement has been stepped and its bindings cleared or the statement
// finalized.
void bindText(sqlite3_stmt* stmt, int index, const std::string& text) {
    sqlite3_bind_text(stmt, index, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
}

// "PID START": this process and when it started (field 22 of /proc/self/stat,
// in clock ticks since boot), so a pid used again by another process is
// not taken for the game's writer.
std::string processToken(long pid) {
    std::FILE* f = std::fopen(("/proc/" + std::to_string(pid) + "/stat").c_str(), "r");
    // No such process, or no /proc to read: the empty token matches no owner, as ownerAlive()
    // turns an empty owner away first.
    if (!f) return {};
    char buffer[1024];
    std::size_t n = std::fread(buffer, 1, sizeof buffer - 1, f);
    std::fclose(f);
    buffer[n] = '\0';
    // The name in parentheses may hold spaces: fields are counted after its last ')'.
    const char* at = std::strrchr(buffer, ')');
    if (!at) return {};
    // The ')' ends field 2, and each space after it opens the next field. The loop leaves the
    // pointer on the first character behind the space that opens field 22.
    int field = 2;
    for (++at; *at && field < 22; ++at)
        if (*at == ' ') ++field;
    std::string start;
    for (; *at >= '0' && *at <= '9'; ++at) start += *at;
    return start.empty() ? std::string() : std::to_string(pid) + " " + start;
}

std::int64_t nowUnixMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace

std::string GameStore::ownerToken() { return processToken(long(::getpid())); }

// Takes the pid from the front of the token, builds that process's token anew and compares the
// whole. For "4242 98765" a process 4242 started at another tick gives a different string and
// counts as dead; a bare "4242" without a start time is refused.
bool GameStore::ownerAlive(const std::string& owner) {
    if (owner.empty()) return false;
    long pid = 0;
    auto [end, ec] = std::from_chars(owner.data(), owner.data() + owner.size(), pid);
    if (ec != std::errc() || pid <= 0 || end == owner.data() + owner.size()) return false;
    return processToken(pid) == owner;
}

// A store opened to read makes no folders and does not try to recover a file. However opening
// ends, the object can be used: without a connection the calls return early with nothing.
GameStore::GameStore(std::string path, Access access)
    : path_(std::move(path)),
      access_(access),
      traceWrites_(std::getenv("TOCKWISE_TRACE_WRITES") != nullptr),
      owner_(ownerToken()) {
    if (path_.empty()) {
        goWithoutHistory("has an empty name");
        return;
    }
    if (access_ == Access::Read) {
        openToRead();
        return;
    }
    makeParentDirs(path_);
    openOrRecover();
}

GameStore::~GameStore() {
    // end() goes through the queue, so entries still waiting get one more try before those left
    // are counted below.
    if (inGame()) end("*", "closed");
    if (!pending_.empty())
        std::fprintf(stderr, "tockwise: games file %s never took the last %zu entries of the record (%s)\n",
                     path_.c_str(), pending_.size(), troubleWhy_.c_str());
    close();
}

void GameStore::openToRead() {
    // Never created, renamed or written: what is there is read, or refused.
    struct stat st;
    if (::stat(path_.c_str(), &st) != 0) {
        refusal_ = "does not exist";
    } else if (S_ISDIR(st.st_mode)) {
        refusal_ = "is a folder, not a games file";
    } else if (!S_ISREG(st.st_mode)) {
        refusal_ = "is not a regular file";
    } else if (st.st_size == 0) {
        refusal_ = "is empty, not a games file";
    } else {
        std::string why;
        sqlite3* db = openReadOnly(
            path_,
            [&](sqlite3* candidate) {
                // readableWhy() and the checks it calls work on db_, so the candidate is lent to
                // them for the call. db_ is null again until openReadOnly() has returned the
                // connection to keep.
                db_ = candidate;
                why = readableWhy();
                db_ = nullptr;
                return why.empty();
            },
            true);
        db_ = db;
        readOnly_ = db != nullptr;
        if (!db) refusal_ = why.empty() ? "cannot be read" : why;
    }
    if (!refusal_.empty()) {
        std::fprintf(stderr, "tockwise: %s %s\n", path_.c_str(), refusal_.c_str());
        // Keeps goWithoutHistory() from printing a second message about the same file.
        reported_ = true;
    }
}

// Empty when the connection holds a games file this build can read; else
// what the file is, in words.
std::string GameStore::readableWhy() {
    std::string check;
    const int rc = store_file::integrityCheck(db_, check);
    if (rc != SQLITE_OK) return isDamage(rc) ? "is not an SQLite database" : "cannot be read (" + lastError() + ")";
    if (check != "ok") return "is a damaged games file";
    std::int64_t version = 0;
    Opened known = checkVersion(version);
    // Asked before the result code, as checkVersion() returns Failed for a newer file and the
    // general message below would hide the reason it left in failure_.
    if (newerSchema_) return failure_;
    if (known != Opened::Ok) return "is an SQLite database but not a games file";
    // checkVersion() accepts a database without tables, because open() can create them; for a
    // reader there is nothing in it.
    if (version == 0) return "holds no games file";
    // gameColumns() and load() choose their SQL by this, so a file of version 1 or 2 can be read
    // without being migrated.
    version_ = version;
    return {};
}

void GameStore::openOrRecover() {
    // The third callback counts a move as done only when movedAsideTo_ names the place the file
    // went to.
    const Opened opened = store_file::openRecovering([this] { return open(); }, [this] { close(); },
                                                     [this] {
                                                         moveAside();
                                                         return !movedAsideTo_.empty();
                                                     },
                                                     db_);
    if (opened == Opened::Ok) return;
    if (opened == Opened::Damaged) {
        goWithoutHistory("is damaged");
        return;
    }
    // Both are taken before close(): lastError() asks the connection, and would only say "no
    // connection" afterwards.
    const std::string why = failure_.empty() ? "cannot be opened (" + lastError() + ")" : failure_;
    const bool newer = newerSchema_;
    close();
    // A sound file that can't be written (read-only, a full disk) still lists
    // and loads its games; only new ones go unrecorded.
    if (!newer && isNonEmptyFile(path_) && openForReading()) {
        std::fprintf(stderr, "tockwise: games file %s %s; its games can be read, new games are not recorded\n",
                     path_.c_str(), why.c_str());
        reported_ = true;
        return;
    }
    goWithoutHistory(why);
}

bool GameStore::openForReading() {
    sqlite3* db = openReadOnly(path_, [&](sqlite3* candidate) {
        db_ = candidate;
        bool ok = readableWhy().empty();
        db_ = nullptr;
        return ok;
    });
    db_ = db;
    // While this is set, beginAt(), setResult() and remove() decline; list(), load(), find() and
    // count() work as usual.
    readOnly_ = db != nullptr;
    return readOnly_;
}

GameStore::Opened GameStore::open() {
    // What an earlier attempt left is cleared, as open() runs again when a damaged file has been
    // moved aside.
    failure_.clear();
    newerSchema_ = false;
    readOnly_ = false;
    bool readOnlyFile = false;
    const Opened checked = store_file::openChecked(path_, db_, readOnlyFile);
    // Kept even when opening fails just below: openOrRecover() prefers failure_ to SQLite's own
    // message.
    if (readOnlyFile) failure_ = "is read-only";
    if (checked != Opened::Ok) return checked;
    int rc = SQLITE_OK;
    // Everything that can tell a file is not ours is read before anything is written.
    std::int64_t version = 0;
    Opened known = checkVersion(version);
    if (known != Opened::Ok) return known;
    // For a file already at this version the statements are compiled before the journal mode is
    // changed, so tables laid out otherwise are refused before the first write. A new or older
    // file has to wait for createOrMigrate(), as the statements name columns it does not have yet.
    if (version == kSchemaVersion) {
        version_ = version;
        Opened prepared = prepareStatements();
        if (prepared != Opened::Ok) return prepared;
    }

    char* message = nullptr;
    std::string mode;
    rc = sqlite3_exec(
        db_, "PRAGMA journal_mode=WAL",
        [](void* out, int, char** values, char**) {
            *static_cast<std::string*>(out) = values[0] ? values[0] : "";
            return 0;
        },
        &mode, &message);
    sqlite3_free(message);
    if (rc != SQLITE_OK) return isDamage(rc) ? Opened::Damaged : Opened::Failed;
    if (mode != "wal")
        std::fprintf(stderr, "tockwise: games file %s runs without WAL (%s)\n", path_.c_str(), mode.c_str());
    // In WAL mode FULL syncs the log at each commit; with NORMAL the last commits could be lost in
    // a power cut.
    if (!exec("PRAGMA synchronous=FULL", rc)) return isDamage(rc) ? Opened::Damaged : Opened::Failed;

    if (version != kSchemaVersion) {
        Opened schema = createOrMigrate();
        if (schema != Opened::Ok) return schema;
        version_ = kSchemaVersion;
        Opened prepared = prepareStatements();
        if (prepared != Opened::Ok) return prepared;
    }
    store_file::allowCheckpoints(db_);
    return Opened::Ok;
}

// Only reads. Ok with version 0 means a database without tables, Ok with a higher one that the
// tables have the expected keys. A newer schema is Failed and not Damaged: the file is whole, only
// not for this build.
GameStore::Opened GameStore::checkVersion(std::int64_t& version) {
    int rc = queryInt(db_, "PRAGMA user_version", version);
    if (rc != SQLITE_OK) return isDamage(rc) ? Opened::Damaged : Opened::Failed;
    if (version > kSchemaVersion) {
        failure_ = "was written by a newer Tockwise (schema " + std::to_string(version) + ")";
        newerSchema_ = true;
        return Opened::Failed;
    }
    if (version < 0) return Opened::Damaged;
    if (version == 0) {
        // A fresh database also has version 0, so the number of schema entries tells it from a
        // file made by something else.
        std::int64_t tables = 0;
        rc = queryInt(db_, "SELECT count(*) FROM sqlite_schema", tables);
        if (rc != SQLITE_OK) return isDamage(rc) ? Opened::Damaged : Opened::Failed;
        if (tables == 0) return Opened::Ok;
        // Another instance may have made its tables (with the version, in one
        // transaction) between the two reads: the version read after them tells.
        rc = queryInt(db_, "PRAGMA user_version", version);
        if (rc != SQLITE_OK) return isDamage(rc) ? Opened::Damaged : Opened::Failed;
        // Tables without our version number are someone else's file.
        if (version == 0) return Opened::Damaged;
        // Starts over, now that a version is set, to check the keys of the tables the other
        // instance made.
        return checkVersion(version);
    }
    // A game is found by its id and a press by its key: a file whose
    // tables lost those keys would take games it can never give back.
    const char* second = version >= 3 ? "seq" : "ply";
    std::int64_t gameKey = 0, pressKey = 0;
    // pk is a column's place in the primary key, counted from 1. The declared type must be INTEGER
    // exactly, since only then is the column SQLite's own row id; an INT PRIMARY KEY is not.
    rc = queryInt(db_,
                  "SELECT count(*) FROM pragma_table_info('games') WHERE name = 'id' AND pk = 1"
                  " AND upper(type) = 'INTEGER'",
                  gameKey);
    const std::string pressKeySql = std::string(
                                        "SELECT count(*) FROM pragma_table_info('presses')"
                                        " WHERE (name = 'game' AND pk = 1) OR (name = '") +
                                    second + "' AND pk = 2)";
    if (rc == SQLITE_OK) rc = queryInt(db_, pressKeySql.c_str(), pressKey);
    if (rc != SQLITE_OK) return isDamage(rc) ? Opened::Damaged : Opened::Failed;
    // Both key columns must be in their places. At version 3 a table keyed (game, seq) counts 2,
    // one keyed (game, ply) counts 1 and is refused.
    return gameKey == 1 && pressKey == 2 ? Opened::Ok : Opened::Damaged;
}

GameStore::Opened GameStore::createOrMigrate() {
    int rc = SQLITE_OK;
    // One transaction: a kill mid-way leaves the old version whole.
    if (!exec("BEGIN IMMEDIATE", rc)) return isDamage(rc) ? Opened::Damaged : Opened::Failed;
    // BEGIN IMMEDIATE already holds the write lock, so this version cannot change before the
    // COMMIT. When two processes both saw 0, the second reads 3 here, runs neither script and
    // commits nothing.
    std::int64_t again = 0;
    rc = queryInt(db_, "PRAGMA user_version", again);
    // Another process may have done it while we waited for the lock.
    if (rc == SQLITE_OK && again == 0) exec(createSchema().c_str(), rc);
    else if (rc == SQLITE_OK && again < kSchemaVersion) exec(migrateFrom(again).c_str(), rc);
    if (rc != SQLITE_OK) {
        // Kept aside because the ROLLBACK overwrites rc. A plain SQLITE_ERROR means the script did
        // not fit the tables it found, which is treated as damage.
        int failedRc = rc;
        exec("ROLLBACK", rc);
        return isDamage(failedRc) || (failedRc & 0xff) == SQLITE_ERROR ? Opened::Damaged : Opened::Failed;
    }
    if (!exec("COMMIT", rc)) return isDamage(rc) ? Opened::Damaged : Opened::Failed;
    return Opened::Ok;
}

GameStore::Opened GameStore::prepareStatements() {
    // Compiled once and reused for each write. If one fails, those already made stay in their
    // members until close() finalizes them.
    for (auto [sql, stmt] : {std::pair{kInsertGame, &insertGame_}, std::pair{kInsertPress, &insertPress_},
                             std::pair{kEndGame, &endGame_}}) {
        int rc = sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, stmt, nullptr);
        // Tables of our names laid out otherwise: not a file we can use as ours.
        if (rc != SQLITE_OK) return (rc & 0xff) == SQLITE_ERROR || isDamage(rc) ? Opened::Damaged : Opened::Failed;
    }
    return Opened::Ok;
}

void GameStore::close() {
    // The statements go before the connection they belong to. SQLite takes null in both calls as
    // nothing to do, and the pointers are nulled here, so close() may be called twice or on a
    // store that did not open.
    for (sqlite3_stmt** stmt : {&insertGame_, &insertPress_, &endGame_}) {
        sqlite3_finalize(*stmt);
        *stmt = nullptr;
    }
    sqlite3_close_v2(db_);
    db_ = nullptr;
}

void GameStore::moveAside() {
    std::string aside = store_file::moveAside(path_);
    if (aside.empty()) {
        std::fprintf(stderr, "tockwise: games file %s is damaged and could not be moved aside (%s)\n", path_.c_str(),
                     std::strerror(errno));
        reported_ = true;
        return;
    }
    movedAsideTo_ = aside;
    std::fprintf(stderr, "tockwise: games file %s was damaged; kept it as %s and started a new game history\n",
                 path_.c_str(), aside.c_str());
}

bool GameStore::exec(const char* sql, int& rc) {
    rc = sqlite3_exec(db_, sql, nullptr, nullptr, nullptr);
    return rc == SQLITE_OK;
}

// Ends the recording of the current game after an error that will not pass. Damage in a store
// opened to record leads, once, to a new file in which later games can be recorded; the entries
// still queued are dropped, not carried over. Anything else leaves the run without history. The
// caller must have finalized its own statements, as the connection may be closed here.
void GameStore::failed(int rc, const char* doing) {
    // Set while open_ still holds: it is cleared next, and goWithoutHistory() would then not note
    // the loss.
    if (open_) lost_ = std::string("could not be ") + doing + " (" + sqlite3_errstr(rc) + ")";
    gameId_ = 0;
    open_ = false;
    pending_.clear();
    if (isDamage(rc) && !recovered_ && access_ == Access::Record) {
        // Once a run: a file that keeps breaking is not chased.
        recovered_ = true;
        close();
        moveAside();
        if (!movedAsideTo_.empty()) {
            openOrRecover();
            return;
        }
    }
    goWithoutHistory(std::string("could not be ") + doing + " (" + lastError() + ")");
}

void GameStore::goWithoutHistory(const std::string& why) {
    // Lost after a good start, with a game on: the players are told on screen.
    if (durable() && open_) lost_ = why;
    if (!reported_)
        std::fprintf(stderr, "tockwise: games file %s %s; games are not recorded in this run\n", path_.c_str(),
                     why.c_str());
    // One message a run is enough: later calls change the state but stay silent.
    reported_ = true;
    gameId_ = 0;
    open_ = false;
    pending_.clear();
    // Comes last: why may quote the connection's error, and from here the null db_ turns reads and
    // writes away.
    close();
}

std::string GameStore::lastError() const {
    if (!db_) return "no connection";
    return std::string(sqlite3_errmsg(db_)) + ", code " + std::to_string(sqlite3_extended_errcode(db_));
}

bool GameStore::isPassing(int rc) {
    // A full disk, an I/O error or a lock held too long: the file is sound and
    // may take the write later.
    const int primary = rc & 0xff;
    // Extended codes carry the primary one in their low byte: SQLITE_IOERR_WRITE is 778, and 778 &
    // 0xff is 10, SQLITE_IOERR.
    return primary == SQLITE_FULL || primary == SQLITE_IOERR || primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

std::string GameStore::trouble() const {
    // lost_ holds the end of this sentence, such as "was removed or replaced while in use", so a
    // new reason has to be worded to follow "the games file". A final loss is told before entries
    // that merely wait.
    if (!lost_.empty()) return "The record is not being saved: the games file " + lost_;
    if (pending_.empty()) return {};
    return "The record is not being saved (" + troubleWhy_ + "): " + std::to_string(pending_.size()) +
           (pending_.size() == 1 ? " move waits" : " moves wait") + " to be written";
}

void GameStore::begin(const RecordedStart& start) { beginAt(start, nowUnixMs()); }

void GameStore::beginAt(const RecordedStart& start, std::int64_t startedUnixMs) {
    // A game still running is closed with an open result, so its end is queued ahead of the new
    // game's beginning.
    if (inGame()) end("*", "closed");
    if (!db_ || readOnly_) return;
    lost_.clear();  // said for the game it happened in; a file out of reach keeps saying it
    Pending op;
    op.what = Pending::Begin;
    op.start = start;
    op.startedUnixMs = startedUnixMs;
    nextSeq_ = 1;
    // Set before queue(), which writes at once: if that write fails for good, failed() clears
    // open_, and setting it afterwards would undo that. If the write only has to wait, the presses
    // that follow can still be queued.
    open_ = true;
    queue(std::move(op));
}

void GameStore::press(const record::Press& press) {
    if (!db_ || !inGame()) return;
    // Writes to a file that was removed or replaced would succeed into nowhere.
    int moved = 0;
    if (sqlite3_file_control(db_, "main", SQLITE_FCNTL_HAS_MOVED, &moved) == SQLITE_OK && moved)
        return goWithoutHistory("was removed or replaced while in use");
    Pending op;
    op.what = Pending::Press;
    op.press = press;
    // Numbered when queued, not when written, so the order holds while entries wait: if entry 3
    // meets a full disk, the next is still 4 and both are written later as they came.
    op.seq = nextSeq_++;
    queue(std::move(op));
}

void GameStore::end(const std::string& result, const std::string& reason) {
    if (!db_ || !inGame()) {
        gameId_ = 0;
        open_ = false;
        return;
    }
    Pending op;
    op.what = Pending::End;
    op.result = result;
    op.reason = reason;
    // Cleared before queue(), so that flush() lets go of gameId_ once this end is written.
    open_ = false;
    queue(std::move(op));
    // A game that could not be ended now is ended by the next write that
    // gets through; until then it reads as interrupted.
    if (pending_.empty()) gameId_ = 0;
}

void GameStore::queue(Pending op) {
    pending_.push_back(std::move(op));
    flush();
}

// Writes from the front and removes an entry only once it is written, so a press cannot overtake
// its game's beginning. True means the queue is empty. Nothing retries on a timer: waiting entries
// are tried again at the next queue() or setResult().
bool GameStore::flush() {
    while (!pending_.empty() && db_) {
        Pending& op = pending_.front();
        int rc = SQLITE_DONE;
        if (op.what == Pending::Begin) rc = writeBegin(op);
        else if (op.what == Pending::Press) rc = writePress(op);
        else rc = writeEnd(op);
        if (rc == kGameGone) {
            std::fprintf(stderr, "tockwise: game %lld is no longer in %s; its record ends here\n",
                         static_cast<long long>(gameId_), path_.c_str());
            // Nothing more of this game is written; a later game starts afresh.
            while (!pending_.empty() && pending_.front().what != Pending::Begin) pending_.pop_front();
            gameId_ = 0;
            open_ = false;
            continue;
        }
        if (rc != SQLITE_DONE) {
            if (!isPassing(rc)) {
                // failed() empties pending_, which op refers into, so op must not be touched after
                // it.
                failed(rc, "written");
                return false;
            }
            troubleWhy_ = (rc & 0xff) == SQLITE_FULL ? "the disk is full" : sqlite3_errstr(rc);
            if (!reportedTrouble_)
                std::fprintf(stderr,
                             "tockwise: games file %s could not be written (%s); the record is kept and"
                             " written when the file takes it\n",
                             path_.c_str(), lastError().c_str());
            reportedTrouble_ = true;
            return false;
        }
        // The entry just written is still in the queue, so a size of 1 means it was the last one
        // waiting.
        if (reportedTrouble_ && pending_.size() == 1) {
            std::fprintf(stderr, "tockwise: games file %s takes the record again; nothing was lost\n", path_.c_str());
            reportedTrouble_ = false;
        }
        // If a later game has already begun, open_ is true and its own beginning, further back in
        // the queue, will replace gameId_.
        if (op.what == Pending::End && !open_) gameId_ = 0;
        pending_.pop_front();
    }
    return pending_.empty();
}

int GameStore::writeBegin(const Pending& op) {
    sqlite3_bind_int64(insertGame_, 1, op.startedUnixMs);
    bindText(insertGame_, 2, op.start.type);
    bindText(insertGame_, 3, op.start.control);
    bindText(insertGame_, 4, op.start.white);
    bindText(insertGame_, 5, op.start.black);
    bindText(insertGame_, 6, owner_);
    int rc = sqlite3_step(insertGame_);
    // The reset makes the statement ready for the next game, and clearing the bindings lets go of
    // pointers into op, which flush() is about to remove.
    sqlite3_reset(insertGame_);
    sqlite3_clear_bindings(insertGame_);
    if (rc != SQLITE_DONE) return rc;
    // Read straight after the insert, as another insert on this connection would change it. The
    // presses and the end queued behind use this id.
    gameId_ = sqlite3_last_insert_rowid(db_);
    if (traceWrites_) std::fprintf(stderr, "tockwise-trace: recorded game %lld\n", static_cast<long long>(gameId_));
    return rc;
}

int GameStore::writePress(const Pending& op) {
    const record::Press& press = op.press;
    sqlite3_bind_int64(insertPress_, 1, gameId_);
    sqlite3_bind_int(insertPress_, 2, op.seq);
    sqlite3_bind_int(insertPress_, 3, press.ply);
    sqlite3_bind_int(insertPress_, 4, static_cast<int>(press.kind));
    sqlite3_bind_int(insertPress_, 5, press.side);
    sqlite3_bind_int64(insertPress_, 6, press.usedMs);
    sqlite3_bind_int64(insertPress_, 7, press.clockMs);
    sqlite3_bind_int64(insertPress_, 8, press.addedMs);
    sqlite3_bind_int(insertPress_, 9, press.periods);
    sqlite3_bind_int(insertPress_, 10, press.movesLeft);
    sqlite3_bind_int64(insertPress_, 11, press.clockBeforeMs);
    sqlite3_bind_int(insertPress_, 12, press.movesBefore);
    sqlite3_bind_int(insertPress_, 13, press.movesAfter);
    int rc = sqlite3_step(insertPress_);
    sqlite3_reset(insertPress_);
    // These are extended codes, so the connection must have extended result codes on; otherwise
    // step gives the plain SQLITE_CONSTRAINT. Reporting the repeat as done lets flush() drop it;
    // any other code here would reach failed() and end the recording.
    if (rc == SQLITE_CONSTRAINT_UNIQUE || rc == SQLITE_CONSTRAINT_PRIMARYKEY) {
        // A caller's slip, not a fault of the file: the first press stays.
        if (!reportedDuplicate_)
            std::fprintf(stderr, "tockwise: ply %d of game %lld recorded twice; kept the first\n", press.ply,
                         static_cast<long long>(gameId_));
        reportedDuplicate_ = true;
        return SQLITE_DONE;
    }
    // When the game's row is gone, the insert's WHERE EXISTS selects nothing and the step still
    // ends in SQLITE_DONE; only the count of changed rows shows it. It must be asked before
    // another statement changes the count.
    if (rc == SQLITE_DONE && sqlite3_changes(db_) == 0) return kGameGone;
    if (rc == SQLITE_DONE && traceWrites_)
        std::fprintf(stderr, "tockwise-trace: recorded press %lld %d\n", static_cast<long long>(gameId_), press.ply);
    return rc;
}

// For a game deleted meanwhile the update matches no row and still counts as done, so the entry
// simply leaves the queue.
int GameStore::writeEnd(const Pending& op) {
    sqlite3_bind_int64(endGame_, 1, gameId_);
    bindText(endGame_, 2, op.result);
    bindText(endGame_, 3, op.reason);
    int rc = sqlite3_step(endGame_);
    sqlite3_reset(endGame_);
    sqlite3_clear_bindings(endGame_);
    return rc;
}

record::Game GameStore::gameFromRow(sqlite3_stmt* stmt) const {
    record::Game game;
    game.id = sqlite3_column_int64(stmt, 0);
    game.startedUnixMs = sqlite3_column_int64(stmt, 1);
    game.type = columnText(stmt, 2);
    game.control = columnText(stmt, 3);
    game.white = columnText(stmt, 4);
    game.black = columnText(stmt, 5);
    // A stored reason marks the game as ended, even an empty one: the test is for NULL, not for
    // text.
    if (sqlite3_column_type(stmt, 7) != SQLITE_NULL) {
        game.result = columnText(stmt, 6);
        game.reason = columnText(stmt, 7);
    } else {
        // No end written: still being played by a live app, or the app was killed.
        const bool ours = game.id == gameId_ && inGame();
        // Our own running game is known by its id, without a look at /proc, and so reads as
        // playing even when no owner token could be made.
        game.reason = ours || ownerAlive(columnText(stmt, 8)) ? "playing" : "interrupted";
    }
    const std::int64_t moves = sqlite3_column_int64(stmt, 9);
    // Clamped while still 64 bits wide, so a huge count becomes kMaxPlies before it is narrowed.
    game.pressCount = int(std::clamp<std::int64_t>(moves, 0, kMaxPlies));
    return game;
}

std::string GameStore::gameColumns() const {
    // An older file has no owner and no kind: NULL keeps the columns in their places for
    // gameFromRow(), and each of its presses is a move.
    if (version_ >= 3) return kGameColumns;
    // An older file opened only to read.
    return "SELECT id, started_ms, type, control, white, black, result, reason, NULL,"
           " (SELECT count(*) FROM presses WHERE game = games.id) FROM games";
}

std::vector<record::Game> GameStore::list(int offset, int limit) {
    std::vector<record::Game> games;
    if (!db_) return games;
    sqlite3_stmt* stmt = nullptr;
    // Ids grow with each game, so this order puts the game recorded last first.
    std::string sql = gameColumns() + " ORDER BY id DESC LIMIT ?1 OFFSET ?2";
    int rc = sqlite3_prepare_v2(db_, sql.c_str(), -1, &stmt, nullptr);
    if (rc == SQLITE_OK) {
        // SQLite reads a negative LIMIT as no limit; a negative offset is raised to 0 on the next
        // line.
        sqlite3_bind_int(stmt, 1, limit);
        sqlite3_bind_int(stmt, 2, offset > 0 ? offset : 0);
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) games.push_back(gameFromRow(stmt));
    }
    sqlite3_finalize(stmt);
    // Only SQLITE_DONE means the whole range was read. A failed prepare arrives here too, and
    // games already collected are dropped rather than shown as a complete list.
    if (rc != SQLITE_DONE) {
        failed(rc, "read");
        games.clear();
    }
    return games;
}

std::optional<record::Game> GameStore::load(std::int64_t id) {
    if (!db_) return std::nullopt;
    std::optional<record::Game> game;
    sqlite3_stmt* stmt = nullptr;
    std::string sql = gameColumns() + " WHERE id = ?1";
    int rc = sqlite3_prepare_v2(db_, sql.c_str(), -1, &stmt, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_bind_int64(stmt, 1, id);
        rc = sqlite3_step(stmt);
        if (rc == SQLITE_ROW) {
            game = gameFromRow(stmt);
            rc = SQLITE_DONE;
        }
    }
    sqlite3_finalize(stmt);
    stmt = nullptr;
    int skipped = 0;
    if (rc == SQLITE_DONE && game) {
        // Each of the three gives the same eleven columns in the order pressFromRow() reads them,
        // with 0 for what a version lacks: version 1 has nothing from added_ms on, version 2
        // nothing after it. Before version 3 there is no seq, so the ply gives the order.
        const char* select =
            version_ >= 3
                ? "SELECT side, ply, used_ms, clock_ms, added_ms, kind, periods, moves_left, clock_before_ms,"
                  " moves_before, moves_after FROM presses WHERE game = ?1 ORDER BY seq"
            : version_ == 2 ? "SELECT side, ply, used_ms, clock_ms, added_ms, 0, 0, 0, 0, 0, 0 FROM presses"
                              " WHERE game = ?1 ORDER BY ply"
                            : "SELECT side, ply, used_ms, clock_ms, 0, 0, 0, 0, 0, 0, 0 FROM presses"
                              " WHERE game = ?1 ORDER BY ply";
        rc = sqlite3_prepare_v2(db_, select, -1, &stmt, nullptr);
        if (rc == SQLITE_OK) {
            sqlite3_bind_int64(stmt, 1, id);
            while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
                if (std::optional<record::Press> p = pressFromRow(stmt)) game->presses.push_back(*p);
                else ++skipped;
            }
        }
        sqlite3_finalize(stmt);
    }
    if (rc != SQLITE_DONE) {
        failed(rc, "read");
        return std::nullopt;
    }
    if (skipped > 0)
        std::fprintf(stderr, "tockwise: game %lld in %s has %d entr%s out of range; left out\n",
                     static_cast<long long>(id), path_.c_str(), skipped, skipped == 1 ? "y" : "ies");
    game->pressCount = int(record::movesOf(*game).size());
    return game;
}

// A row as written by hand or by another program may hold anything: an
// entry whose values no game could have is left out, not passed on.
std::optional<record::Press> GameStore::pressFromRow(sqlite3_stmt* stmt) {
    // The type is checked before the value, because SQLite would turn text into a number on
    // reading: "12abc" would pass as 12.
    for (int column = 0; column < 11; ++column)
        if (sqlite3_column_type(stmt, column) != SQLITE_INTEGER) return std::nullopt;
    auto in = [&](int column, std::int64_t low, std::int64_t high, std::int64_t& out) {
        out = sqlite3_column_int64(stmt, column);
        return out >= low && out <= high;
    };
    // Left unset: the first value out of range ends the checks, and the function returns before
    // the remaining ones could be read.
    std::int64_t side, ply, used, clock, added, kind, periods, movesLeft, before, movesBefore, movesAfter;
    constexpr std::int64_t kMaxMs = std::int64_t(1) << 50;  // about 35,000 years
    // The clock readings may lie below zero; times used or added and the counters may not.
    if (!in(0, 1, 2, side) || !in(1, 0, kMaxPlies, ply) || !in(2, 0, kMaxMs, used) ||
        !in(3, -kMaxMs, kMaxMs, clock) || !in(4, 0, kMaxMs, added) || !in(5, 0, 2, kind) ||
        !in(6, 0, kMaxPlies, periods) || !in(7, 0, kMaxPlies, movesLeft) || !in(8, -kMaxMs, kMaxMs, before) ||
        !in(9, 0, kMaxPlies, movesBefore) || !in(10, 0, kMaxPlies, movesAfter))
        return std::nullopt;
    record::Press p;
    p.side = int(side);
    p.ply = int(ply);
    p.usedMs = used;
    p.clockMs = clock;
    p.addedMs = added;
    p.kind = static_cast<record::EntryKind>(kind);
    p.periods = int(periods);
    p.movesLeft = int(movesLeft);
    p.clockBeforeMs = before;
    p.movesBefore = int(movesBefore);
    p.movesAfter = int(movesAfter);
    // Ply 0 is within the range above for the other kinds of entry, but moves are counted from 1.
    if (p.kind == record::EntryKind::Move && p.ply < 1) return std::nullopt;
    return p;
}

std::optional<std::int64_t> GameStore::find(std::string_view idOrLast) {
    if (!db_) return std::nullopt;
    std::int64_t id = 0;
    if (idOrLast == "last") {
        int rc = queryInt(db_, "SELECT max(id) FROM games", id);
        if (rc != SQLITE_OK) {
            failed(rc, "read");
            return std::nullopt;
        }
        // An empty table gives 0 here, which is no game's id.
        return id > 0 ? std::optional(id) : std::nullopt;
    }
    auto [end, ec] = std::from_chars(idOrLast.data(), idOrLast.data() + idOrLast.size(), id);
    // The whole text must be one positive number: "12" is looked up, while "12x", "0", "-3" and an
    // empty text are turned away without a query.
    if (ec != std::errc() || end != idOrLast.data() + idOrLast.size() || id <= 0) return std::nullopt;
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db_, "SELECT 1 FROM games WHERE id = ?1", -1, &stmt, nullptr);
    bool found = false;
    if (rc == SQLITE_OK) {
        sqlite3_bind_int64(stmt, 1, id);
        rc = sqlite3_step(stmt);
        // Noted before rc is turned into SQLITE_DONE, which from there on only says that the query
        // worked.
        found = rc == SQLITE_ROW;
        if (found) rc = SQLITE_DONE;
    }
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE) {
        failed(rc, "read");
        return std::nullopt;
    }
    return found ? std::optional(id) : std::nullopt;
}

std::int64_t GameStore::count() {
    if (!db_) return 0;
    std::int64_t n = 0;
    if (int rc = queryInt(db_, "SELECT count(*) FROM games", n); rc != SQLITE_OK) {
        failed(rc, "read");
        return 0;
    }
    return n;
}

bool GameStore::setResult(std::int64_t id, const std::string& result, const std::string& reason) {
    // The running game is refused because its own end() writes the result. If the queue cannot be
    // emptied, the call gives up: an end still waiting for this game would be written later and
    // replace the result set here.
    if (!db_ || readOnly_ || (id == gameId_ && inGame())) return false;
    // Written after whatever is still kept for the file, in order.
    if (!flush()) return false;
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db_, "UPDATE games SET result = ?2, reason = ?3, owner = NULL WHERE id = ?1", -1,
                                &stmt, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_bind_int64(stmt, 1, id);
        bindText(stmt, 2, result);
        bindText(stmt, 3, reason);
        rc = sqlite3_step(stmt);
    }
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE) {
        // An error that may pass leaves the store as it is. The change is not queued, so the
        // caller has to ask again.
        if (!isPassing(rc)) failed(rc, "written");
        return false;
    }
    // No row changed means there is no game with this id.
    return sqlite3_changes(db_) > 0;
}

bool GameStore::remove(std::int64_t id) {
    // Cleared first and filled before each return of false, so after a failure it holds the reason
    // for this call.
    removeError_.clear();
    if (!db_) {
        removeError_ = "The game record cannot be reached";
        return false;
    }
    if (readOnly_) {
        removeError_ = "The games file is read-only: nothing can be deleted";
        return false;
    }
    if (id == gameId_ && inGame()) {
        removeError_ = "This game is being played: it can be deleted once it has ended";
        return false;
    }
    int rc = SQLITE_OK;
    // One transaction, so a game is never left without some of its presses,
    // and no other app begins or ends a game while the owner is read.
    if (!exec("BEGIN IMMEDIATE", rc)) {
        removeError_ = "The games file is busy or cannot be written (" + std::string(sqlite3_errstr(rc)) + ")";
        if (!isPassing(rc)) failed(rc, "written");
        return false;
    }
    sqlite3_stmt* stmt = nullptr;
    std::string owner;
    // Only a game without a result can have a living writer. An ended or unknown game gives no
    // row, the owner stays empty, ownerAlive() says no, and the deletion goes on.
    rc = sqlite3_prepare_v2(db_, "SELECT owner FROM games WHERE id = ?1 AND result IS NULL", -1, &stmt, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_bind_int64(stmt, 1, id);
        rc = sqlite3_step(stmt);
        if (rc == SQLITE_ROW) owner = columnText(stmt, 0);
        rc = rc == SQLITE_ROW ? SQLITE_DONE : rc;
    }
    sqlite3_finalize(stmt);
    if (rc == SQLITE_DONE && ownerAlive(owner)) {
        // Gives the write lock back, so the other window can go on recording.
        exec("ROLLBACK", rc);
        removeError_ = "This game is being played in another window: it can be deleted once it has ended";
        return false;
    }
    bool removed = false;
    for (const char* sql : {"DELETE FROM presses WHERE game = ?1", "DELETE FROM games WHERE id = ?1"}) {
        if (rc != SQLITE_DONE) break;
        rc = sqlite3_prepare_v2(db_, sql, -1, &stmt, nullptr);
        if (rc == SQLITE_OK) {
            sqlite3_bind_int64(stmt, 1, id);
            rc = sqlite3_step(stmt);
        }
        sqlite3_finalize(stmt);
        if (rc != SQLITE_DONE) break;
        // Overwritten by the second round, so in the end it tells whether the game's own row went,
        // whatever number of presses it had.
        removed = sqlite3_changes(db_) > 0;
    }
    if (rc != SQLITE_DONE) {
        // Kept for the message and for isPassing(), as the ROLLBACK overwrites rc.
        int failedRc = rc;
        exec("ROLLBACK", rc);
        removeError_ = "The game could not be deleted (" + std::string(sqlite3_errstr(failedRc)) + ")";
        if (!isPassing(failedRc)) failed(failedRc, "written");
        return false;
    }
    if (!exec("COMMIT", rc)) {
        removeError_ = "The game could not be deleted (" + std::string(sqlite3_errstr(rc)) + ")";
        // A COMMIT that fails, for instance because the file is busy, can leave the transaction
        // open, and the next BEGIN would then fail inside it.
        exec("ROLLBACK", rc);
        return false;
    }
    if (!removed) removeError_ = "There is no such game";
    return removed;
}

std::string defaultGamesPath() { return store_file::dataHome() + "/tockwise/games.db"; }

}  // namespace tw
