// The desktop's own small settings file, apart from the game's preferences:
// the window's place and size, full screen, and the sound switches. Kept in
// $XDG_CONFIG_HOME/tockwise/desktop.conf (~/.config without it), one
// "key value" per line; a missing or damaged file gives the defaults.
#pragma once

#include <string>

namespace tw {

struct DesktopSettings {
    bool placed = false;  // x, y, w, h were saved
    int x = 0, y = 0, w = 0, h = 0;
    bool fullscreen = false;
    bool music = true;
    bool sounds = true;
};

std::string defaultDesktopSettingsPath();  // empty when there is no home either
DesktopSettings loadDesktopSettings(const std::string& path);
// False (said once on stderr) when the file cannot be written.
bool saveDesktopSettings(const std::string& path, const DesktopSettings& settings);

}  // namespace tw
