// What the two stores do alike with their files: where they live, the
// folders above them, which SQLite results mean a damaged file, and moving a
// damaged file aside with its WAL and index so the copy opens as it was.
#pragma once

#include <string>

namespace tw::store_file {

// SQLITE_CORRUPT or SQLITE_NOTADB, extended codes included.
bool isDamage(int rc);
bool exists(const std::string& path);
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
