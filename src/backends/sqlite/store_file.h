// What the two stores do alike with their files: where they live, the
// folders above them, which SQLite results mean a damaged file, moving a
// damaged file aside with its WAL and index so the copy opens as it was, and
// the one way both open their file to write: the same first steps and the
// same recovery (again while busy, once more after moving a damaged file
// aside). Each store adds only its own layout's checks and set-up.
#pragma once

#include <functional>
#include <string>

struct sqlite3;

namespace tw::store_file {

enum class Opened { Ok, Damaged, Failed };

// The first steps with a file to write: opened (created when missing) with
// extended result codes and the busy wait; no WAL folded in on close until
// the file is known sound (allowCheckpoints() once it is); a file SQLite
// could open only read-only is Failed with readOnlyFile set; then checked in
// full (quick_check misses rows out of key order). `db` holds the
// connection whatever the outcome; the caller closes it.
Opened openChecked(const std::string& path, sqlite3*& db, bool& readOnlyFile);
// After the store's own set-up succeeded: closing may fold the WAL in again.
void allowCheckpoints(sqlite3* db);
// "PRAGMA integrity_check(1)"'s answer ("ok" for a sound file) in `result`.
int integrityCheck(sqlite3* db, std::string& result);
// Runs `open` (the store's whole open, openChecked first), again while the
// file is busy; when it finds the file damaged, `close`, then `moveAside`
// (false when it could not be moved: Damaged is returned) and `open` once
// more. `db` is read for the busy check.
Opened openRecovering(const std::function<Opened()>& open, const std::function<void()>& close,
                      const std::function<bool()>& moveAside, sqlite3* const& db);

// SQLITE_CORRUPT or SQLITE_NOTADB, extended codes included.
bool isDamage(int rc);
bool exists(const std::string& path);
// SQLITE_BUSY or SQLITE_LOCKED: another connection held the lock and SQLite
// gave up at once instead of waiting, as it does when two openers each hold
// a read lock and want to write (making the tables, switching to WAL).
bool isBusy(int rc);
// Calls attempt again while it returns true (it was busy and closed its
// connection), after a short pause of varying length, for up to 10 s: so
// instances started together each get the file once the first has made it.
void retryWhileBusy(const std::function<bool()>& attempt);
// mkdir -p of everything above the file; a failure shows up when SQLite opens it.
void makeParentDirs(const std::string& path);
// The user's data folder: $XDG_DATA_HOME when absolute, else ~/.local/share.
std::string dataHome();
std::string envOrEmpty(const char* name);
// $HOME, else the password database's home, else "".
std::string homeDir();
// Renames path (and its -wal and -shm) to path.corrupt-YYYYMMDD-HHMMSS[-N];
// the new name, or "" with errno set when the file could not be moved.
std::string moveAside(const std::string& path);

}  // namespace tw::store_file
