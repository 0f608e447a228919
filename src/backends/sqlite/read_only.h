// Reading a store file that can't be written (a read-only file or folder, a
// full disk): SQLite's read-only mode first, which still reads a WAL left
// beside the file when its index is there, then immutable=1, which needs no
// lock and no -shm file at all. Both stores use it so a valid file keeps what
// it holds when it can't be changed.
#pragma once

#include <functional>
#include <string>

struct sqlite3;

namespace tw {

// True when path names a regular file (symlinks followed) with some bytes.
bool isNonEmptyFile(const std::string& path);

// A read-only connection on which usable() returned true, else nullptr (every
// attempt closed). usable() may read; it sees extended result codes. With
// createNothing, a file with no -wal or -shm beside it (no app has it open)
// is read as immutable, since SQLite's read-only mode would make both files
// for a WAL file; one with them is read through them.
sqlite3* openReadOnly(const std::string& path, const std::function<bool(sqlite3*)>& usable,
                      bool createNothing = false);

}  // namespace tw
