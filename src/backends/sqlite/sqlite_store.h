// The durable preference store: one SQLite file (WAL, synchronous=FULL) behind
// a write-through cache, so reads never touch the disk and a write has reached
// the file when the call returns. Platform faults never leave this class: a
// damaged file is moved aside and the store starts empty; when the file can't
// be opened or a write fails, that is said once on stderr and values live in
// memory for the rest of the run. A sound file that can't be written (a
// read-only file or folder, a full disk) is read as it is and said once to
// keep no changes. With TOCKWISE_TRACE_WRITES set, each write says on stderr
// once it is in the file ("tockwise-trace: stored int KEY=VALUE"), for crash
// tests. Used from the main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "backends/sqlite/store_file.h"
#include "engine/memory_store.h"
#include "engine/services.h"

struct sqlite3;
struct sqlite3_stmt;

namespace tw {

class SqlitePreferenceStore : public PreferenceStore {
public:
    explicit SqlitePreferenceStore(std::string path);
    ~SqlitePreferenceStore() override;
    SqlitePreferenceStore(const SqlitePreferenceStore&) = delete;
    SqlitePreferenceStore& operator=(const SqlitePreferenceStore&) = delete;

    std::int32_t getInt(std::string_view key) override;
    void setInt(std::string_view key, std::int32_t value) override;
    std::string getString(std::string_view key) override;
    void setString(std::string_view key, std::string_view value) override;

    const std::string& path() const { return path_; }
    // False once writes stop reaching the file; values then live in memory only.
    bool durable() const { return db_ != nullptr; }
    // Every value as this run sees it, to list keys or tell a missing one.
    const MemoryPreferenceStore& cached() const { return cache_; }
    // Where a damaged file was moved at start; empty when none was.
    const std::string& movedAsideTo() const { return movedAsideTo_; }
    // The file was read but can't be written: values come from it, changes stay in memory.
    bool readOnly() const { return readOnly_; }

private:
    using Opened = store_file::Opened;
    Opened open();
    Opened loadCache();
    bool loadReadOnly();
    void close();
    void moveAside();
    bool persist();  // true when the row is in the file
    void goMemoryOnly(const std::string& why);
    std::string lastError() const;

    std::string path_;
    bool traceWrites_ = false;
    std::string movedAsideTo_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    MemoryPreferenceStore cache_;
    bool reportedFailure_ = false;
    bool readOnly_ = false;
    bool readOnlyFile_ = false;
};

// $TOCKWISE_PREFS when set, else <data dir>/tockwise/preferences.db with the
// data dir $XDG_DATA_HOME or ~/.local/share.
std::string defaultPreferencesPath();

}  // namespace tw
