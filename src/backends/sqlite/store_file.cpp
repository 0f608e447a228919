#include "backends/sqlite/store_file.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <pwd.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <random>
#include <thread>

namespace tw::store_file {

namespace {
std::string timestamp() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}
}  // namespace

bool isDamage(int rc) {
    int primary = rc & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

bool isBusy(int rc) {
    int primary = rc & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

void retryWhileBusy(const std::function<bool()>& attempt) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Pauses of different lengths in each process, so the openers fall apart.
    std::minstd_rand pick(static_cast<unsigned>(::getpid()) ^
                          static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count()));
    for (int round = 0; attempt() && std::chrono::steady_clock::now() < deadline; ++round) {
        const int most = std::min(2 << round, 50);
        std::this_thread::sleep_for(std::chrono::milliseconds(1 + int(pick() % unsigned(most))));
    }
}

bool exists(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

void makeParentDirs(const std::string& path) {
    for (std::size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1)) {
        std::string dir = path.substr(0, slash);
        if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) return;
    }
}

std::string envOrEmpty(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

std::string homeDir() {
    std::string home = envOrEmpty("HOME");
    if (home.empty()) {
        if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) home = pw->pw_dir;
    }
    return home;
}

std::string dataHome() {
    std::string data = envOrEmpty("XDG_DATA_HOME");
    if (!data.empty() && data.front() == '/') return data;  // the XDG rules ignore a relative value
    const std::string home = homeDir();
    return (home.empty() ? std::string(".") : home) + "/.local/share";
}

std::string moveAside(const std::string& path) {
    std::string base = path + ".corrupt-" + timestamp();
    std::string aside = base;
    for (int n = 2; exists(aside) || exists(aside + "-wal"); ++n) aside = base + "-" + std::to_string(n);
    if (std::rename(path.c_str(), aside.c_str()) != 0) return {};
    for (const char* suffix : {"-wal", "-shm"})
        if (exists(path + suffix)) std::rename((path + suffix).c_str(), (aside + suffix).c_str());
    return aside;
}

Opened openChecked(const std::string& path, sqlite3*& db, bool& readOnlyFile) {
    readOnlyFile = false;
    int rc =
        sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) return isDamage(rc) ? Opened::Damaged : Opened::Failed;
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, 2000);
    // Until the file is known to be sound, closing must not fold a WAL into
    // it: a damaged file is kept as it was found.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    // SQLite opens a file it may not write read-only without a word: found
    // out now, not at the first write.
    if (sqlite3_db_readonly(db, "main") == 1) {
        readOnlyFile = true;
        return Opened::Failed;
    }
    // A damaged b-tree can still be read and written (rows out of order, ids
    // used twice): checked in full before use; 0.24 s for 10,000 games of 80
    // presses, a few ms for a usual file.
    std::string check;
    rc = integrityCheck(db, check);
    if (rc != SQLITE_OK) return isDamage(rc) ? Opened::Damaged : Opened::Failed;
    return check == "ok" ? Opened::Ok : Opened::Damaged;
}

void allowCheckpoints(sqlite3* db) { sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr); }

int integrityCheck(sqlite3* db, std::string& result) {
    result.clear();
    char* message = nullptr;
    int rc = sqlite3_exec(
        db, "PRAGMA integrity_check(1)",
        [](void* out, int, char** values, char**) {
            *static_cast<std::string*>(out) = values[0] ? values[0] : "";
            return 0;
        },
        &result, &message);
    sqlite3_free(message);
    return rc;
}

Opened openRecovering(const std::function<Opened()>& open, const std::function<void()>& close,
                      const std::function<bool()>& moveAside, sqlite3* const& db) {
    Opened opened = Opened::Failed;
    retryWhileBusy([&] {
        opened = open();
        if (opened != Opened::Failed || !isBusy(sqlite3_extended_errcode(db))) return false;
        close();
        return true;
    });
    if (opened != Opened::Damaged) return opened;
    close();
    if (!moveAside()) return Opened::Damaged;
    return open();
}

}  // namespace tw::store_file
