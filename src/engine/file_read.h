// Reading a file someone named (on a command line, in a setting) without
// trusting what it is: only a regular file is read, a folder, a FIFO or a
// device is refused without blocking, and no more than a cap is taken in.
#pragma once

#include <cstddef>
#include <string>

namespace tw {

// Larger than any file the app is given to read (a PGN, a scenario); what
// is read beyond it is refused, so a huge file cannot take all memory.
inline constexpr std::size_t kReadCapBytes = std::size_t(256) << 20;

// The whole file into text, or false with why it cannot be read in why
// ("no such file", "is a folder", "is not a regular file", "is larger than
// 256 MiB", the system's error).
bool readRegularFile(const std::string& path, std::string& text, std::string& why,
                     std::size_t capBytes = kReadCapBytes);

// "" when path names nothing or a regular file, else why it cannot be one to
// write or keep a store in ("is a folder", "is not a regular file").
std::string notARegularFile(const std::string& path);

// "256 MiB", "4 KiB", "12 bytes".
std::string sizeText(std::size_t bytes);

}  // namespace tw
