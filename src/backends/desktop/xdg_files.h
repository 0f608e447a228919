// The user's cache folder and file writes for the desktop.
#pragma once

#include <string>
#include <vector>

#include "engine/services.h"

namespace tw {

class XdgFiles : public Files {
public:
    // $XDG_CACHE_HOME/tockwise, else ~/.cache/tockwise; created when asked for.
    // An empty string when neither a cache home nor a home folder is known.
    std::string cacheDir() override;
    // The user's documents folder as xdg-user-dir gives it: $XDG_DOCUMENTS_DIR,
    // else its line in $XDG_CONFIG_HOME/user-dirs.dirs, else ~/Documents;
    // created when missing. Empty when no home folder is known.
    std::string documentsDir() override;
    // Writes a temporary file beside the target and renames it over the
    // target, so a reader sees the old bytes or the new ones, never a part.
    bool writeFile(const std::string& path, const std::vector<std::uint8_t>& bytes) override;
    Created createFile(const std::string& path, const std::vector<std::uint8_t>& bytes) override;
};

}  // namespace tw
