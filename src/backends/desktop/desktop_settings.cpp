#include "backends/desktop/desktop_settings.h"

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "backends/desktop/stderr_log.h"

namespace tw {

std::string defaultDesktopSettingsPath() {
    std::string dir;
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg)
        dir = xdg;
    else if (const char* home = std::getenv("HOME"); home && *home)
        dir = std::string(home) + "/.config";
    else
        return {};
    return dir + "/tockwise/desktop.conf";
}

DesktopSettings loadDesktopSettings(const std::string& path) {
    DesktopSettings s;
    std::ifstream in(path);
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
    const std::string temp = path + ".new";
    {
        std::ofstream out(temp, std::ios::trunc);
        if (s.placed) out << "window " << s.x << ' ' << s.y << ' ' << s.w << ' ' << s.h << '\n';
        out << "fullscreen " << (s.fullscreen ? 1 : 0) << '\n'
            << "music " << (s.music ? 1 : 0) << '\n'
            << "sounds " << (s.sounds ? 1 : 0) << '\n';
        out.close();
        if (!out || std::rename(temp.c_str(), path.c_str()) != 0) {
            static bool reported = false;
            if (!reported) reportBackendProblem("settings: cannot write " + path);
            reported = true;
            std::remove(temp.c_str());
            return false;
        }
    }
    return true;
}

}  // namespace tw
