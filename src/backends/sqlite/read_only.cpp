/*
 * Opens a SQLite file for reading by trying up to two URI forms in turn, returning the first
 * connection the caller's check accepts.
 */
#include "backends/sqlite/read_only.h"

#include <sqlite3.h>
#include <sys/stat.h>

namespace tw {

namespace {

// A file: URI for path; the characters URIs give a meaning to are escaped.
std::string fileUri(const std::string& path, const char* query) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string uri = "file:";
    for (unsigned char c : path) {
        // '#' (0x23) becomes "%23"; left bare, '?' or '#' would end the path early. The unsigned
        // byte keeps both kHex indexes within 0 to 15.
        if (c == '%' || c == '?' || c == '#' || c < 0x20 || c >= 0x7F) {
            uri += '%';
            uri += kHex[c >> 4];
            uri += kHex[c & 15];
        } else {
            uri += char(c);
        }
    }
    return uri + "?" + query;
}

}  // namespace

bool isNonEmptyFile(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0;
}

// The caller owns the returned connection; null means no attempt passed.
sqlite3* openReadOnly(const std::string& path, const std::function<bool(sqlite3*)>& usable, bool createNothing) {
    struct stat st;
    const bool inUse = ::lstat((path + "-wal").c_str(), &st) == 0 || ::lstat((path + "-shm").c_str(), &st) == 0;
    for (const char* query : {"mode=ro", "immutable=1"}) {
        // 'm' matches "mode=ro", which can create side files for a WAL database; "immutable=1"
        // creates none and takes no locks.
        if (createNothing && !inUse && query[0] == 'm') continue;
        sqlite3* db = nullptr;
        int rc = sqlite3_open_v2(fileUri(path, query).c_str(), &db,
                                 SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr);
        if (rc == SQLITE_OK) {
            sqlite3_extended_result_codes(db, 1);
            if (usable(db)) return db;
        }
        // A failed open can still leave a handle to release; null is harmless here.
        sqlite3_close_v2(db);
    }
    return nullptr;
}

}  // namespace tw
