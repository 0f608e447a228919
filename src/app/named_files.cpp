/*
 * Builds a short list of the files this run would use, each with the words for naming it in a
 * message, and puts them one by one to notARegularFile. The first refusal ends the check with a
 * full sentence in error.
 */
#include "app/named_files.h"

#include "app/record_commands.h"
#include "backends/sqlite/game_store.h"
#include "backends/sqlite/sqlite_store.h"
#include "engine/file_read.h"

namespace tw {

bool checkNamedFiles(const AppOptions& options, std::string& error) {
    struct Named {
        // Held by value, because the default paths are temporaries.
        std::string path;
        const char* as;
    };
    const Named named[] = {
        {options.gamesPath.empty() ? defaultGamesPath() : options.gamesPath, "the games file"},
        // The record's commands neither open the preferences nor write a screenshot.
        {isRecordCommand(options)    ? std::string()
         : options.prefsPath.empty() ? defaultPreferencesPath()
                                     : options.prefsPath,
         "the preferences file"},
        {isRecordCommand(options) ? std::string() : options.screenshotOnExit, "the screenshot"},
    };
    for (const Named& n : named) {
        // An empty path means this run does not use that file, such as a screenshot nobody asked
        // for.
        if (n.path.empty()) continue;
        std::string why = notARegularFile(n.path);
        if (!why.empty()) {
            error = "cannot use " + n.path + " as " + n.as + ": it " + why;
            return false;
        }
    }
    return true;
}

}  // namespace tw
