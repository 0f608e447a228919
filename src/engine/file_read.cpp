/*
 * Reads a whole regular file into memory under a size cap and words the reason when it cannot. The
 * path is opened first and the checks are made on the descriptor, so they concern the same file
 * that is read even if the path is replaced meanwhile. The reason string doubles as the failure
 * state: the early checks and the read loop both report through it, and empty means no problem so
 * far.
 */
#include "engine/file_read.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

namespace tw {

namespace {

std::string kindProblem(const struct stat& st) {
    if (S_ISDIR(st.st_mode)) return "is a folder";
    if (!S_ISREG(st.st_mode)) return "is not a regular file";
    return {};
}

std::string systemError(int error) {
    if (error == ENOENT) return "no such file";
    return std::strerror(error);
}

}  // namespace

std::string sizeText(std::size_t bytes) {
    // A larger unit is used only when it divides the size exactly, so nothing is rounded: 2048
    // gives "2 KiB", 1536 gives "1536 bytes".
    if (bytes >= (std::size_t(1) << 20) && bytes % (std::size_t(1) << 20) == 0)
        return std::to_string(bytes >> 20) + " MiB";
    if (bytes >= 1024 && bytes % 1024 == 0) return std::to_string(bytes >> 10) + " KiB";
    return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
}

bool readRegularFile(const std::string& path, std::string& text, std::string& why, std::size_t capBytes) {
    text.clear();
    // O_NONBLOCK: opening a FIFO to read would wait for a writer.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        why = systemError(errno);
        return false;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        why = systemError(errno);
        ::close(fd);
        return false;
    }
    // The assignment also wipes whatever the caller's string held before; the empty() tests below
    // depend on that.
    why = kindProblem(st);
    if (why.empty() && static_cast<std::uint64_t>(st.st_size) > capBytes)
        why = "is larger than " + sizeText(capBytes);
    if (!why.empty()) {
        ::close(fd);
        return false;
    }
    text.reserve(static_cast<std::size_t>(st.st_size));
    // The size can grow while it is read: the cap holds for what comes in.
    char buffer[1 << 16];
    for (;;) {
        ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            why = systemError(errno);
            break;
        }
        if (got == 0) break;
        if (text.size() + static_cast<std::size_t>(got) > capBytes) {
            why = "is larger than " + sizeText(capBytes);
            break;
        }
        text.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(fd);
    // A failure part way through must not leave half a file in text, and clear() alone would keep
    // its buffer.
    if (!why.empty()) {
        text.clear();
        text.shrink_to_fit();
        return false;
    }
    return true;
}

std::string notARegularFile(const std::string& path) {
    struct stat st {};
    // Any failure of stat counts as no objection, so a path that does not exist yet gives "".
    if (::stat(path.c_str(), &st) != 0) return {};
    return kindProblem(st);
}

}  // namespace tw
