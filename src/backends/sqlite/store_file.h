// What the two stores do alike with their files: where they live, the
// folders above them, which SQLite results mean a damaged file, and moving a
// damaged file aside with its WAL and index so the copy opens as it was.
#pragma once

#include <functional>
#include <string>

namespace tw::store_file {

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
