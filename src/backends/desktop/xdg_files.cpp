/*
 * Finds the user's cache and documents folders from the environment, the password database and
 * user-dirs.dirs, and writes files so that no half-written one appears under its final name. Both
 * write methods fill a temporary file beside the target first; writeFile then renames it over the
 * target, while createFile links it and so refuses a name already taken. Write errors go through
 * one helper that reports the path, the step and the system's message.
 */
#include "backends/desktop/xdg_files.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string_view>

#include "backends/desktop/stderr_log.h"

namespace tw {

namespace {
std::string envOrEmpty(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

std::string homeDir() {
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return pw->pw_dir;
    return {};
}

// The base folder for caches: a relative $XDG_CACHE_HOME is to be ignored.
std::string cacheHome() {
    if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && xdg[0] == '/') return xdg;
    std::string home = homeDir();
    // With no home folder the result stays empty, so cacheDir can report it instead of trying
    // /.cache at the root.
    return home.empty() ? home : home + "/.cache";
}

// XDG_DOCUMENTS_DIR="$HOME/Documents" from user-dirs.dirs; empty when absent.
std::string documentsFromUserDirs(const std::string& home) {
    std::string config = envOrEmpty("XDG_CONFIG_HOME");
    if (config.empty() || config.front() != '/') config = home + "/.config";
    std::FILE* f = std::fopen((config + "/user-dirs.dirs").c_str(), "r");
    if (!f) return {};
    std::string dir;
    char line[4096];
    while (std::fgets(line, sizeof line, f)) {
        std::string_view l(line);
        constexpr std::string_view kKey = "XDG_DOCUMENTS_DIR=\"";
        if (!l.starts_with(kKey)) continue;
        l.remove_prefix(kKey.size());
        const auto close = l.find('"');
        if (close == std::string_view::npos) break;
        l = l.substr(0, close);
        // With home /home/u, the value $HOME/Papers loses its first 5 characters and gives
        // /home/u/Papers. A value starting neither with $HOME nor with a slash leaves dir empty,
        // and documentsDir falls back to ~/Documents.
        if (l.starts_with("$HOME")) dir = home + std::string(l.substr(5));
        else if (l.starts_with("/")) dir = std::string(l);
        break;
    }
    std::fclose(f);
    return dir;
}

// write(2) may take fewer bytes than it was given, so the loop goes on from the count done so far,
// and a call cut short by a signal is repeated. Empty input succeeds without a write.
bool writeAll(int fd, const std::vector<std::uint8_t>& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += std::size_t(n);
    }
    return true;
}

// Returns false so that writeFile can report and return in one statement. The error is passed in
// as a value because later calls may change errno.
bool fail(const std::string& path, const char* step, int error) {
    reportBackendProblem("write " + path + ": " + step + ": " + std::strerror(error));
    return false;
}
}  // namespace

// Each source counts only if it gives an absolute path; otherwise the next is tried. An absolute
// $XDG_DOCUMENTS_DIR is used even when no home folder is known.
std::string XdgFiles::documentsDir() {
    const std::string home = homeDir();
    std::string dir = envOrEmpty("XDG_DOCUMENTS_DIR");
    if (dir.empty() || dir.front() != '/') dir = home.empty() ? std::string() : documentsFromUserDirs(home);
    if (dir.empty() || dir.front() != '/') dir = home.empty() ? std::string() : home + "/Documents";
    if (!dir.empty()) ::mkdir(dir.c_str(), 0755);  // an existing folder is fine
    return dir;
}

std::string XdgFiles::cacheDir() {
    std::string base = cacheHome();
    if (base.empty()) {
        reportBackendProblem("cache folder: neither XDG_CACHE_HOME nor a home folder is set");
        return {};
    }
    std::string dir = base + "/tockwise";
    std::error_code ec;
    // The error_code overload does not throw on a file system error. A failure is reported and the
    // path still returned, so the caller meets the problem when it writes.
    std::filesystem::create_directories(dir, ec);
    if (ec) reportBackendProblem("cache folder " + dir + ": " + ec.message());
    return dir;
}

bool XdgFiles::writeFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    static std::atomic<unsigned> counter{0};
    std::string temp;
    int fd = -1;
    // O_EXCL refuses a name already there, such as one left by an earlier process with the same
    // id. The counter then gives the next name, say .tmp-4242-1 after .tmp-4242-0, for at most 16
    // tries; any other error ends the loop at once.
    for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
        temp = path + ".tmp-" + std::to_string(getpid()) + "-" + std::to_string(counter++);
        // 0666 with the umask applied, as any newly created file.
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) return fail(path, "create", errno);
    }
    if (fd < 0) return fail(path, "create", EEXIST);
    bool written = writeAll(fd, bytes);
    // Saved before close, which may change errno. An error from close is taken only when the
    // writes succeeded, so the first failure is the one reported.
    int writeError = errno;
    if (::close(fd) != 0 && written) {
        written = false;
        writeError = errno;
    }
    if (!written) {
        ::unlink(temp.c_str());
        return fail(path, "write", writeError);
    }
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        int renameError = errno;
        ::unlink(temp.c_str());
        return fail(path, "rename", renameError);
    }
    return true;
}

Files::Created XdgFiles::createFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    static std::atomic<unsigned> counter{0};
    // Spares writing the file when the name is plainly taken. It decides nothing final, as the
    // name may appear before the link below.
    if (::access(path.c_str(), F_OK) == 0) return Created::Exists;
    // Written whole under a temporary name, then linked to its own: link(2)
    // fails on a name that exists, so no file is ever replaced.
    std::string temp;
    int fd = -1;
    for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
        temp = path + ".tmp-" + std::to_string(getpid()) + "-" + std::to_string(counter++);
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) {
            fail(path, "create", errno);
            return Created::Failed;
        }
    }
    if (fd < 0) {
        fail(path, "create", EEXIST);
        return Created::Failed;
    }
    // The data is synced before the link, so the final name is not given to bytes still waiting to
    // reach the disk.
    bool written = writeAll(fd, bytes) && ::fsync(fd) == 0;
    int writeError = errno;
    if (::close(fd) != 0 && written) {
        written = false;
        writeError = errno;
    }
    if (!written) {
        ::unlink(temp.c_str());
        fail(path, "write", writeError);
        return Created::Failed;
    }
    // The temporary name goes whatever the outcome: after a successful link the file has two names
    // and keeps the final one. The error is saved first because unlink may change errno.
    const int linked = ::link(temp.c_str(), path.c_str());
    const int linkError = errno;
    ::unlink(temp.c_str());
    if (linked == 0) return Created::Written;
    if (linkError == EEXIST) return Created::Exists;
    fail(path, "link", linkError);
    return Created::Failed;
}

}  // namespace tw
