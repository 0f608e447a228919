#include "backends/desktop/desktop_settings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "backends/desktop/stderr_log.h"
#include "engine/file_read.h"

namespace tw {

namespace {

// Four short lines; anything much longer is not this file.
constexpr std::size_t kMaxSettingsBytes = 64 * 1024;

bool writeAll(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

std::string defaultDesktopSettingsPath() {
    std::string dir;
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg) dir = xdg;
    else if (const char* home = std::getenv("HOME"); home && *home) dir = std::string(home) + "/.config";
    else return {};
    return dir + "/tockwise/desktop.conf";
}

DesktopSettings loadDesktopSettings(const std::string& path) {
    DesktopSettings s;
    // Only a regular file of a sane size: a FIFO put there would hold up the start.
    std::string text, why;
    if (path.empty() || !readRegularFile(path, text, why, kMaxSettingsBytes)) return s;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string key;
        words >> key;
        if (key == "window") {
            DesktopSettings w = s;
            if (words >> w.x >> w.y >> w.w >> w.h && w.w >= 240 && w.h >= 320 && w.w <= 16384 && w.h <= 16384) {
                w.placed = true;
                s = w;
            }
        } else if (key == "fullscreen" || key == "music" || key == "sounds") {
            int v = 0;
            if (!(words >> v) || (v != 0 && v != 1)) continue;
            (key == "fullscreen" ? s.fullscreen : key == "music" ? s.music : s.sounds) = v == 1;
        }
    }
    return s;
}

bool saveDesktopSettings(const std::string& path, const DesktopSettings& s) {
    if (path.empty()) return false;
    // The folders up to the file, as XDG asks (0700 for ours).
    for (std::size_t at = path.find('/', 1); at != std::string::npos; at = path.find('/', at + 1))
        mkdir(path.substr(0, at).c_str(), 0700);
    std::ostringstream text;
    if (s.placed) text << "window " << s.x << ' ' << s.y << ' ' << s.w << ' ' << s.h << '\n';
    text << "fullscreen " << (s.fullscreen ? 1 : 0) << '\n'
         << "music " << (s.music ? 1 : 0) << '\n'
         << "sounds " << (s.sounds ? 1 : 0) << '\n';
    // A temporary file of this writer's own, then the rename: instances that
    // quit together each put a whole file in place, the last one stays.
    std::string temp = path + ".XXXXXX";
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    bool written = fd >= 0;
    if (written) {
        const std::string bytes = text.str();
        written = writeAll(fd, bytes);
        written = ::close(fd) == 0 && written;
        written = written && std::rename(temp.c_str(), path.c_str()) == 0;
        if (!written) ::unlink(temp.c_str());
    }
    if (!written) {
        static bool reported = false;
        if (!reported) reportBackendProblem("settings: cannot write " + path);
        reported = true;
        return false;
    }
    return true;
}

}  // namespace tw
