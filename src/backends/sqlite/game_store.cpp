#include "backends/sqlite/game_store.h"

#include "backends/sqlite/read_only.h"
#include "backends/sqlite/store_file.h"

#include <sqlite3.h>

#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace tw {

using store_file::envOrEmpty;
using store_file::homeDir;
using store_file::isDamage;
using store_file::makeParentDirs;

namespace {

// Listings give max(ply), an index probe, rather than count(*), a scan of
// every press: 10,000 games list in half the time. Version 1 had no added_ms; the migration adds it with 0 for old presses.
constexpr const char* kCreateSchema =
    "CREATE TABLE games("
    " id INTEGER PRIMARY KEY, started_ms INTEGER NOT NULL, type TEXT NOT NULL, control TEXT NOT NULL,"
    " white TEXT NOT NULL, black TEXT NOT NULL, result TEXT, reason TEXT);"
    "CREATE TABLE presses("
    " game INTEGER NOT NULL, ply INTEGER NOT NULL, side INTEGER NOT NULL, used_ms INTEGER NOT NULL,"
    " clock_ms INTEGER NOT NULL, added_ms INTEGER NOT NULL DEFAULT 0,"
    " PRIMARY KEY(game, ply)) WITHOUT ROWID;"
    "PRAGMA user_version = 2;";
constexpr const char* kMigrateFrom1 =
    "ALTER TABLE presses ADD COLUMN added_ms INTEGER NOT NULL DEFAULT 0;"
    "PRAGMA user_version = 2;";

constexpr const char* kInsertGame =
    "INSERT INTO games(started_ms, type, control, white, black) VALUES(?1, ?2, ?3, ?4, ?5)";
constexpr const char* kInsertPress =
    "INSERT INTO presses(game, ply, side, used_ms, clock_ms, added_ms) VALUES(?1, ?2, ?3, ?4, ?5, ?6)";
constexpr const char* kEndGame = "UPDATE games SET result = ?2, reason = ?3 WHERE id = ?1";
constexpr const char* kGameColumns =
    "SELECT id, started_ms, type, control, white, black, result, reason,"
    " (SELECT max(ply) FROM presses WHERE game = games.id) FROM games";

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

std::string columnText(sqlite3_stmt* stmt, int column) {
    const void* bytes = sqlite3_column_blob(stmt, column);
    int size = sqlite3_column_bytes(stmt, column);
    return bytes ? std::string(static_cast<const char*>(bytes), static_cast<std::size_t>(size)) : std::string();
}

void bindText(sqlite3_stmt* stmt, int index, const std::string& text) {
    sqlite3_bind_text(stmt, index, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
}

record::Game gameFromRow(sqlite3_stmt* stmt) {
    record::Game game;
    game.id = sqlite3_column_int64(stmt, 0);
    game.startedUnixMs = sqlite3_column_int64(stmt, 1);
    game.type = columnText(stmt, 2);
    game.control = columnText(stmt, 3);
    game.white = columnText(stmt, 4);
    game.black = columnText(stmt, 5);
    if (sqlite3_column_type(stmt, 7) != SQLITE_NULL) {
        game.result = columnText(stmt, 6);
        game.reason = columnText(stmt, 7);
    }
    game.pressCount = sqlite3_column_int(stmt, 8);
    return game;
}

std::int64_t nowUnixMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace

GameStore::GameStore(std::string path)
    : path_(std::move(path)), traceWrites_(std::getenv("TOCKWISE_TRACE_WRITES") != nullptr) {
    if (path_.empty()) {
        goWithoutHistory("has an empty name");
        return;
    }
    makeParentDirs(path_);
    openOrRecover();
}

GameStore::~GameStore() {
    if (inGame()) end("*", "closed");
    close();
}

void GameStore::openOrRecover() {
    Opened opened = Opened::Failed;
    store_file::retryWhileBusy([&] {
        opened = open();
        if (opened != Opened::Failed || !store_file::isBusy(sqlite3_extended_errcode(db_))) return false;
        close();
        return true;
    });
    if (opened == Opened::Damaged) {
        close();
        moveAside();
        if (movedAsideTo_.empty()) {
            goWithoutHistory("is damaged");
            return;
        }
        opened = open();
    }
    if (opened == Opened::Ok) return;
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
        std::int64_t version = 0;
        std::string check;
        char* message = nullptr;
        int rc = sqlite3_exec(
            db_, "PRAGMA integrity_check(1)",
            [](void* out, int, char** values, char**) {
                *static_cast<std::string*>(out) = values[0] ? values[0] : "";
                return 0;
            },
            &check, &message);
        sqlite3_free(message);
        bool ok = rc == SQLITE_OK && check == "ok" && checkVersion(version) == Opened::Ok && version == kSchemaVersion;
        db_ = nullptr;
        return ok;
    });
    db_ = db;
    readOnly_ = db != nullptr;
    return readOnly_;
}

GameStore::Opened GameStore::open() {
    failure_.clear();
    newerSchema_ = false;
    readOnly_ = false;
    int rc = sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                             nullptr);
    if (rc != SQLITE_OK) return isDamage(rc) ? Opened::Damaged : Opened::Failed;
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, 2000);
    // A damaged file is kept as it was found: no WAL folded in on close.
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    if (sqlite3_db_readonly(db_, "main") == 1) {
        failure_ = "is read-only";
        return Opened::Failed;
    }
    // A damaged b-tree can still be read and written: rows out of order, ids
    // used twice, so a new game is shadowed by an old one. Checked before use,
    // in full (quick_check misses rows out of key order): 0.24 s for 10,000
    // games of 80 presses, a few ms for a usual history.
    std::string check;
    char* checkMessage = nullptr;
    rc = sqlite3_exec(
        db_, "PRAGMA integrity_check(1)",
        [](void* out, int, char** values, char**) {
            *static_cast<std::string*>(out) = values[0] ? values[0] : "";
            return 0;
        },
        &check, &checkMessage);
    sqlite3_free(checkMessage);
    if (rc != SQLITE_OK) return isDamage(rc) ? Opened::Damaged : Opened::Failed;
    if (check != "ok") return Opened::Damaged;
    // Everything that can tell a file is not ours is read before anything is written.
    std::int64_t version = 0;
    Opened known = checkVersion(version);
    if (known != Opened::Ok) return known;
    if (version == kSchemaVersion) {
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
    if (mode != "wal") std::fprintf(stderr, "tockwise: games file %s runs without WAL (%s)\n", path_.c_str(), mode.c_str());
    if (!exec("PRAGMA synchronous=FULL", rc)) return isDamage(rc) ? Opened::Damaged : Opened::Failed;

    if (version != kSchemaVersion) {
        Opened schema = createOrMigrate();
        if (schema != Opened::Ok) return schema;
        Opened prepared = prepareStatements();
        if (prepared != Opened::Ok) return prepared;
    }
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    return Opened::Ok;
}

GameStore::Opened GameStore::checkVersion(std::int64_t& version) {
    int rc = queryInt(db_, "PRAGMA user_version", version);
    if (rc != SQLITE_OK) return isDamage(rc) ? Opened::Damaged : Opened::Failed;
    if (version > kSchemaVersion) {
        failure_ = "was written by a newer Tockwise (schema " + std::to_string(version) + ")";
        newerSchema_ = true;
        return Opened::Failed;
    }
    if (version == 0) {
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
        return checkVersion(version);
    }
    // A game is found by its id and a press by (game, ply): a file whose
    // tables lost those keys would take games it can never give back.
    std::int64_t gameKey = 0, pressKey = 0;
    rc = queryInt(db_, "SELECT count(*) FROM pragma_table_info('games') WHERE name = 'id' AND pk = 1"
                       " AND upper(type) = 'INTEGER'", gameKey);
    if (rc == SQLITE_OK)
        rc = queryInt(db_, "SELECT count(*) FROM pragma_table_info('presses')"
                           " WHERE (name = 'game' AND pk = 1) OR (name = 'ply' AND pk = 2)", pressKey);
    if (rc != SQLITE_OK) return isDamage(rc) ? Opened::Damaged : Opened::Failed;
    return gameKey == 1 && pressKey == 2 ? Opened::Ok : Opened::Damaged;
}

GameStore::Opened GameStore::createOrMigrate() {
    int rc = SQLITE_OK;
    // One transaction: a kill mid-way leaves the old version whole.
    if (!exec("BEGIN IMMEDIATE", rc)) return isDamage(rc) ? Opened::Damaged : Opened::Failed;
    std::int64_t again = 0;
    rc = queryInt(db_, "PRAGMA user_version", again);
    // Another process may have done it while we waited for the lock.
    if (rc == SQLITE_OK && again == 0) exec(kCreateSchema, rc);
    else if (rc == SQLITE_OK && again == 1) exec(kMigrateFrom1, rc);
    if (rc != SQLITE_OK) {
        int failedRc = rc;
        exec("ROLLBACK", rc);
        return isDamage(failedRc) || (failedRc & 0xff) == SQLITE_ERROR ? Opened::Damaged : Opened::Failed;
    }
    if (!exec("COMMIT", rc)) return isDamage(rc) ? Opened::Damaged : Opened::Failed;
    return Opened::Ok;
}

GameStore::Opened GameStore::prepareStatements() {
    for (auto [sql, stmt] : {std::pair{kInsertGame, &insertGame_}, std::pair{kInsertPress, &insertPress_},
                             std::pair{kEndGame, &endGame_}}) {
        int rc = sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, stmt, nullptr);
        // Tables of our names laid out otherwise: not a file we can use as ours.
        if (rc != SQLITE_OK) return (rc & 0xff) == SQLITE_ERROR || isDamage(rc) ? Opened::Damaged : Opened::Failed;
    }
    return Opened::Ok;
}

void GameStore::close() {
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

void GameStore::failed(int rc, const char* doing) {
    gameId_ = 0;
    if (isDamage(rc) && !recovered_) {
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
    if (!reported_)
        std::fprintf(stderr, "tockwise: games file %s %s; games are not recorded in this run\n", path_.c_str(),
                     why.c_str());
    reported_ = true;
    gameId_ = 0;
    close();
}

std::string GameStore::lastError() const {
    if (!db_) return "no connection";
    return std::string(sqlite3_errmsg(db_)) + ", code " + std::to_string(sqlite3_extended_errcode(db_));
}

void GameStore::begin(const RecordedStart& start) { beginAt(start, nowUnixMs()); }

void GameStore::beginAt(const RecordedStart& start, std::int64_t startedUnixMs) {
    if (inGame()) end("*", "closed");
    if (!db_ || readOnly_) return;
    sqlite3_bind_int64(insertGame_, 1, startedUnixMs);
    bindText(insertGame_, 2, start.type);
    bindText(insertGame_, 3, start.control);
    bindText(insertGame_, 4, start.white);
    bindText(insertGame_, 5, start.black);
    int rc = sqlite3_step(insertGame_);
    sqlite3_reset(insertGame_);
    sqlite3_clear_bindings(insertGame_);
    if (rc != SQLITE_DONE) return failed(rc, "written");
    gameId_ = sqlite3_last_insert_rowid(db_);
    if (traceWrites_) std::fprintf(stderr, "tockwise-trace: recorded game %lld\n", static_cast<long long>(gameId_));
}

void GameStore::press(const RecordedPress& press) {
    if (!db_ || !inGame()) return;
    // Writes to a file that was removed or replaced would succeed into nowhere.
    int moved = 0;
    if (sqlite3_file_control(db_, "main", SQLITE_FCNTL_HAS_MOVED, &moved) == SQLITE_OK && moved)
        return goWithoutHistory("was removed or replaced while in use");
    sqlite3_bind_int64(insertPress_, 1, gameId_);
    sqlite3_bind_int(insertPress_, 2, press.ply);
    sqlite3_bind_int(insertPress_, 3, press.side);
    sqlite3_bind_int64(insertPress_, 4, press.usedMs);
    sqlite3_bind_int64(insertPress_, 5, press.clockMs);
    sqlite3_bind_int64(insertPress_, 6, press.addedMs);
    int rc = sqlite3_step(insertPress_);
    sqlite3_reset(insertPress_);
    if (rc == SQLITE_CONSTRAINT_PRIMARYKEY) {
        // A caller's slip, not a fault of the file: the first press stays.
        if (!reportedDuplicate_)
            std::fprintf(stderr, "tockwise: ply %d of game %lld recorded twice; kept the first\n", press.ply,
                         static_cast<long long>(gameId_));
        reportedDuplicate_ = true;
        return;
    }
    if (rc != SQLITE_DONE) return failed(rc, "written");
    if (traceWrites_)
        std::fprintf(stderr, "tockwise-trace: recorded press %lld %d\n", static_cast<long long>(gameId_), press.ply);
}

void GameStore::end(const std::string& result, const std::string& reason) {
    if (!db_ || !inGame()) {
        gameId_ = 0;
        return;
    }
    sqlite3_bind_int64(endGame_, 1, gameId_);
    bindText(endGame_, 2, result);
    bindText(endGame_, 3, reason);
    int rc = sqlite3_step(endGame_);
    sqlite3_reset(endGame_);
    sqlite3_clear_bindings(endGame_);
    gameId_ = 0;
    if (rc != SQLITE_DONE) failed(rc, "written");
}

std::vector<record::Game> GameStore::list(int offset, int limit) {
    std::vector<record::Game> games;
    if (!db_) return games;
    sqlite3_stmt* stmt = nullptr;
    std::string sql = std::string(kGameColumns) + " ORDER BY id DESC LIMIT ?1 OFFSET ?2";
    int rc = sqlite3_prepare_v2(db_, sql.c_str(), -1, &stmt, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_bind_int(stmt, 1, limit);
        sqlite3_bind_int(stmt, 2, offset > 0 ? offset : 0);
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) games.push_back(gameFromRow(stmt));
    }
    sqlite3_finalize(stmt);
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
    std::string sql = std::string(kGameColumns) + " WHERE id = ?1";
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
    if (rc == SQLITE_DONE && game) {
        rc = sqlite3_prepare_v2(db_,
                                "SELECT side, ply, used_ms, clock_ms, added_ms FROM presses WHERE game = ?1 ORDER BY ply",
                                -1, &stmt, nullptr);
        if (rc == SQLITE_OK) {
            sqlite3_bind_int64(stmt, 1, id);
            while ((rc = sqlite3_step(stmt)) == SQLITE_ROW)
                game->presses.push_back({sqlite3_column_int(stmt, 0), sqlite3_column_int(stmt, 1),
                                         sqlite3_column_int64(stmt, 2), sqlite3_column_int64(stmt, 3),
                                         sqlite3_column_int64(stmt, 4)});
        }
        sqlite3_finalize(stmt);
    }
    if (rc != SQLITE_DONE) {
        failed(rc, "read");
        return std::nullopt;
    }
    game->pressCount = int(game->presses.size());
    return game;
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
        return id > 0 ? std::optional(id) : std::nullopt;
    }
    auto [end, ec] = std::from_chars(idOrLast.data(), idOrLast.data() + idOrLast.size(), id);
    if (ec != std::errc() || end != idOrLast.data() + idOrLast.size() || id <= 0) return std::nullopt;
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db_, "SELECT 1 FROM games WHERE id = ?1", -1, &stmt, nullptr);
    bool found = false;
    if (rc == SQLITE_OK) {
        sqlite3_bind_int64(stmt, 1, id);
        rc = sqlite3_step(stmt);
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

bool GameStore::remove(std::int64_t id) {
    if (!db_ || readOnly_) return false;
    int rc = SQLITE_OK;
    // One transaction, so a game is never left without some of its presses.
    if (!exec("BEGIN IMMEDIATE", rc)) {
        failed(rc, "written");
        return false;
    }
    sqlite3_stmt* stmt = nullptr;
    bool removed = false;
    for (const char* sql : {"DELETE FROM presses WHERE game = ?1", "DELETE FROM games WHERE id = ?1"}) {
        rc = sqlite3_prepare_v2(db_, sql, -1, &stmt, nullptr);
        if (rc == SQLITE_OK) {
            sqlite3_bind_int64(stmt, 1, id);
            rc = sqlite3_step(stmt);
        }
        sqlite3_finalize(stmt);
        if (rc != SQLITE_DONE) break;
        removed = sqlite3_changes(db_) > 0;
    }
    if (rc != SQLITE_DONE) {
        int failedRc = rc;
        exec("ROLLBACK", rc);
        failed(failedRc, "written");
        return false;
    }
    if (!exec("COMMIT", rc)) {
        failed(rc, "written");
        return false;
    }
    if (removed && id == gameId_) gameId_ = 0;
    return removed;
}

std::string defaultGamesPath() { return store_file::dataHome() + "/tockwise/games.db"; }

}  // namespace tw
