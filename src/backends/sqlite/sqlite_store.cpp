/*
 * Keeps every preference in cache_ and mirrors changes to one SQLite table. The constructor runs
 * open() through the shared recovery steps, and a successful open() ends with the whole table
 * loaded. Getters read only the cache; setters compare with it, update it, bind the row to upsert_
 * and let persist() write it. A null db_ is the sign of memory-only running: close() sets it,
 * goMemoryOnly() relies on that, and setters then stop after the cache.
 */
#include "backends/sqlite/sqlite_store.h"

#include "backends/sqlite/read_only.h"
#include "backends/sqlite/store_file.h"

#include <sqlite3.h>

#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace tw {

using store_file::isDamage;
using store_file::makeParentDirs;

namespace {

// The kind column keeps an int and a string under one key name apart.
constexpr int kIntKind = 0;
constexpr int kStringKind = 1;

// value has no declared type, so SQLite stores it as it was bound, without converting it.
// loadCache() depends on that when it compares a row's storage type with its kind.
constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS preferences("
    " key TEXT NOT NULL, kind INTEGER NOT NULL, value NOT NULL,"
    " PRIMARY KEY(key, kind)) WITHOUT ROWID";
// The conflict target has to match the table's primary key. A table without that key makes the
// prepare in open() fail, which is how a foreign layout is noticed.
constexpr const char* kUpsert =
    "INSERT INTO preferences(key, kind, value) VALUES(?1, ?2, ?3)"
    " ON CONFLICT(key, kind) DO UPDATE SET value = excluded.value";
constexpr const char* kSelectAll = "SELECT key, kind, value FROM preferences";

// The single text a one-row statement yields (PRAGMA integrity_check, journal_mode).
int queryText(sqlite3* db, const char* sql, std::string& out) {
    // Returns SQLITE_OK only when a row came. A statement that ends without one returns
    // SQLITE_DONE, which callers treat as a failure.
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(stmt);
        if (rc == SQLITE_ROW) {
            const unsigned char* text = sqlite3_column_text(stmt, 0);
            // Copied here because the text belongs to the statement and is gone after
            // sqlite3_finalize().
            out = text ? reinterpret_cast<const char*>(text) : "";
            rc = SQLITE_OK;
        }
    }
    sqlite3_finalize(stmt);
    return rc;
}

}  // namespace

// Only the presence of TOCKWISE_TRACE_WRITES counts, so setting it to 0 turns tracing on too.
SqlitePreferenceStore::SqlitePreferenceStore(std::string path)
    : path_(std::move(path)), traceWrites_(std::getenv("TOCKWISE_TRACE_WRITES") != nullptr) {
    // SQLite takes an empty name as a request for a temporary database, which would look durable
    // and vanish on close.
    if (path_.empty()) {
        goMemoryOnly("has an empty name");
        return;
    }
    // SQLite creates a missing file but not the folders above it.
    makeParentDirs(path_);
    // moveAside() returns nothing, so its success is read from movedAsideTo_. The recovery may
    // call open() several times, with close() before each new try.
    const Opened opened = store_file::openRecovering([this] { return open(); }, [this] { close(); },
                                                     [this] {
                                                         moveAside();
                                                         return !movedAsideTo_.empty();
                                                     },
                                                     db_);
    if (opened == Opened::Ok) return;
    if (opened == Opened::Damaged) {
        goMemoryOnly("is damaged");
        return;
    }
    // Taken before close(), since lastError() needs the connection that failed.
    const std::string why = readOnlyFile_ ? "it is read-only" : lastError();
    close();
    // A sound file that can't be written (read-only, a full disk) still holds
    // the players' names and budgets: use them, say once they stay as they are.
    if (isNonEmptyFile(path_) && loadReadOnly()) {
        std::fprintf(
            stderr,
            "tockwise: preferences file %s cannot be written (%s); using what it holds, changes won't be saved\n",
            path_.c_str(), why.c_str());
        // db_ is null from here on, so later set calls change the cache and go no further.
        reportedFailure_ = true;
        readOnly_ = true;
        return;
    }
    goMemoryOnly("cannot be opened (" + why + ")");
}

// Fills the cache through a temporary connection and keeps none. True means that the cache holds
// the file's rows.
bool SqlitePreferenceStore::loadReadOnly() {
    sqlite3* db = openReadOnly(path_, [&](sqlite3* candidate) {
        // loadCache() reads through db_, so the candidate is lent to it for the check. It is taken
        // back on success and failure alike, because openReadOnly() closes a refused candidate and
        // db_ would otherwise point at a closed connection.
        db_ = candidate;
        // The full check: rows out of key order pass quick_check, and then an
        // upsert adds a second row for a key and a later run reads the old one.
        std::string check;
        bool ok = store_file::integrityCheck(db_, check) == SQLITE_OK && check == "ok" && loadCache() == Opened::Ok;
        db_ = nullptr;
        return ok;
    });
    // db is null when no attempt was usable; closing null does nothing.
    sqlite3_close_v2(db);  // everything is in the cache now
    return db != nullptr;
}

SqlitePreferenceStore::~SqlitePreferenceStore() { close(); }

// Early returns leave the connection in db_: the busy check and lastError() still read it, and the
// caller closes it. Damaged leads to the file being moved aside, so other errors, such as a lock
// or a full disk, must come back as Failed.
SqlitePreferenceStore::Opened SqlitePreferenceStore::open() {
    const Opened checked = store_file::openChecked(path_, db_, readOnlyFile_);
    if (checked != Opened::Ok) return checked;
    std::string mode;
    int rc = queryText(db_, "PRAGMA journal_mode=WAL", mode);
    if (rc != SQLITE_OK) return isDamage(rc) ? Opened::Damaged : Opened::Failed;
    if (mode != "wal")
        std::fprintf(stderr, "tockwise: preferences file %s runs without WAL (%s)\n", path_.c_str(), mode.c_str());
    rc = sqlite3_exec(db_, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_exec(db_, kCreateTable, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return isDamage(rc) ? Opened::Damaged : Opened::Failed;
    // A table of that name laid out otherwise is someone else's file: keep it aside.
    rc = sqlite3_prepare_v3(db_, kUpsert, -1, SQLITE_PREPARE_PERSISTENT, &upsert_, nullptr);
    // The low byte of an extended code is its primary code. SQLITE_ERROR here means the statement
    // doesn't fit the table, for example a missing column, and counts as Damaged; SQLITE_BUSY
    // gives Failed.
    if (rc != SQLITE_OK) return (rc & 0xff) == SQLITE_ERROR || isDamage(rc) ? Opened::Damaged : Opened::Failed;

    Opened loaded = loadCache();
    if (loaded != Opened::Ok) return loaded;
    store_file::allowCheckpoints(db_);
    return Opened::Ok;
}

// Used by open() and loadReadOnly(). It clears first because a repeated open() would otherwise add
// to rows from an earlier attempt. An unusable row is counted and skipped; only an SQLite error
// fails the load.
SqlitePreferenceStore::Opened SqlitePreferenceStore::loadCache() {
    cache_.clear();
    sqlite3_stmt* select = nullptr;
    int rc = sqlite3_prepare_v2(db_, kSelectAll, -1, &select, nullptr);
    int ignored = 0;
    // rc is SQLITE_OK on entering each round and SQLITE_ROW inside it. A failed prepare skips the
    // loop, so every way out meets the one check for SQLITE_DONE below.
    while (rc == SQLITE_OK && (rc = sqlite3_step(select)) == SQLITE_ROW) {
        std::string key(reinterpret_cast<const char*>(sqlite3_column_blob(select, 0)),
                        static_cast<std::size_t>(sqlite3_column_bytes(select, 0)));
        int kind = sqlite3_column_int(select, 1);
        int type = sqlite3_column_type(select, 2);
        if (kind == kIntKind && type == SQLITE_INTEGER) {
            // Read as 64 bits so the range can be tested before narrowing. 2147483647 is kept;
            // 3000000000 is counted as ignored, where a plain cast would turn it into -1294967296.
            sqlite3_int64 value = sqlite3_column_int64(select, 2);
            if (value >= std::numeric_limits<std::int32_t>::min() &&
                value <= std::numeric_limits<std::int32_t>::max())
                cache_.setInt(key, static_cast<std::int32_t>(value));
            else ++ignored;
        } else if (kind == kStringKind && (type == SQLITE_TEXT || type == SQLITE_BLOB)) {
            const void* bytes = sqlite3_column_blob(select, 2);
            int size = sqlite3_column_bytes(select, 2);
            cache_.setString(key, std::string_view(static_cast<const char*>(bytes), static_cast<std::size_t>(size)));
        } else {
            ++ignored;
        }
        rc = SQLITE_OK;
    }
    sqlite3_finalize(select);
    if (rc != SQLITE_DONE) return isDamage(rc) ? Opened::Damaged : Opened::Failed;
    // Rows we did not write ourselves read as missing and are left untouched.
    if (ignored > 0)
        std::fprintf(stderr, "tockwise: ignored %d unreadable entries in the preferences file %s\n", ignored,
                     path_.c_str());
    return Opened::Ok;
}

// The statement goes before its connection. Both SQLite calls accept null and both pointers are
// reset, so closing again, as the destructor does after goMemoryOnly(), is harmless.
void SqlitePreferenceStore::close() {
    sqlite3_finalize(upsert_);
    upsert_ = nullptr;
    sqlite3_close_v2(db_);
    db_ = nullptr;
}

// Runs after close(), so no connection of this store holds the file while it is renamed. On
// failure movedAsideTo_ stays empty, which tells the constructor not to open again.
void SqlitePreferenceStore::moveAside() {
    // Its WAL and index travel with it, so the copy opens as it was.
    std::string aside = store_file::moveAside(path_);
    if (aside.empty()) {
        std::fprintf(stderr, "tockwise: preferences file %s is damaged and could not be moved aside (%s)\n",
                     path_.c_str(), std::strerror(errno));
        return;
    }
    movedAsideTo_ = aside;
    std::fprintf(stderr,
                 "tockwise: preferences file %s was damaged; kept it as %s and started with empty preferences\n",
                 path_.c_str(), aside.c_str());
}

std::int32_t SqlitePreferenceStore::getInt(std::string_view key) { return cache_.getInt(key); }

std::string SqlitePreferenceStore::getString(std::string_view key) { return cache_.getString(key); }

void SqlitePreferenceStore::setInt(std::string_view key, std::int32_t value) {
    // hasInt() comes first so that a missing key isn't mistaken for one already storing the value
    // getInt() gives for it.
    if (cache_.hasInt(key) && cache_.getInt(key) == value) return;
    cache_.setInt(key, value);
    if (!db_) return;
    // SQLITE_STATIC makes SQLite keep the pointer without copying, so the caller's bytes must stay
    // valid until persist() has stepped the statement.
    sqlite3_bind_text(upsert_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    sqlite3_bind_int(upsert_, 2, kIntKind);
    sqlite3_bind_int(upsert_, 3, value);
    // persist() must stay on the left of &&: on the right, nothing would be written unless tracing
    // was on.
    if (persist() && traceWrites_)
        std::fprintf(stderr, "tockwise-trace: stored int %.*s=%d\n", int(key.size()), key.data(), value);
}

void SqlitePreferenceStore::setString(std::string_view key, std::string_view value) {
    auto it = cache_.strings().find(key);
    // Looking the entry up tells a missing key from a stored empty string, so setting "" on a new
    // key still goes on to the write.
    if (it != cache_.strings().end() && it->second == value) return;
    cache_.setString(key, value);
    if (!db_) return;
    sqlite3_bind_text(upsert_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    sqlite3_bind_int(upsert_, 2, kStringKind);
    sqlite3_bind_text(upsert_, 3, value.data(), static_cast<int>(value.size()), SQLITE_STATIC);
    if (persist() && traceWrites_)
        std::fprintf(stderr, "tockwise-trace: stored string %.*s=%.*s\n", int(key.size()), key.data(),
                     int(value.size()), value.data());
}

// Needs an open db_ and all three parameters bound. No transaction is open around it, so the
// single step commits by itself. After false, db_ is null and the new value lives in the cache
// alone.
bool SqlitePreferenceStore::persist() {
    // Writes to a file that was removed or replaced would succeed into nowhere.
    int moved = 0;
    if (sqlite3_file_control(db_, "main", SQLITE_FCNTL_HAS_MOVED, &moved) == SQLITE_OK && moved) {
        sqlite3_reset(upsert_);
        goMemoryOnly("was removed or replaced while in use");
        return false;
    }
    int rc = sqlite3_step(upsert_);
    // A statement must be reset before it can be bound again. Clearing the bindings then drops the
    // pointers into the caller's strings.
    sqlite3_reset(upsert_);
    sqlite3_clear_bindings(upsert_);
    // The message is built before goMemoryOnly() runs, while the connection is still there to ask.
    if (rc != SQLITE_DONE) goMemoryOnly("could not be written (" + lastError() + ")");
    return rc == SQLITE_DONE;
}

// The cache is left alone, so values already set stay readable.
void SqlitePreferenceStore::goMemoryOnly(const std::string& why) {
    if (!reportedFailure_)
        std::fprintf(stderr, "tockwise: preferences file %s %s; changes are kept only until the app ends\n",
                     path_.c_str(), why.c_str());
    reportedFailure_ = true;
    close();
}

// Gives, for a full disk, "database or disk is full, code 13".
std::string SqlitePreferenceStore::lastError() const {
    if (!db_) return "no connection";
    return std::string(sqlite3_errmsg(db_)) + ", code " + std::to_string(sqlite3_extended_errcode(db_));
}

std::string defaultPreferencesPath() {
    // An empty TOCKWISE_PREFS counts as unset. With HOME=/home/me and no XDG_DATA_HOME the result
    // is /home/me/.local/share/tockwise/preferences.db.
    std::string explicitPath = store_file::envOrEmpty("TOCKWISE_PREFS");
    if (!explicitPath.empty()) return explicitPath;
    return store_file::dataHome() + "/tockwise/preferences.db";
}

}  // namespace tw
