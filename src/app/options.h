// The command line of `tockwise`.
#pragma once

#include <optional>
#include <string>

namespace tw {

struct AppOptions {
    std::string prefsPath;    // empty: the default location
    bool offline = false;     // the network reads as unreachable
    bool fullscreen = false;  // open full screen (F11 toggles)
    std::string script;       // a scenario file run in real time in the window
    std::string screenshotOnExit;
    bool stats = false;       // frame and draw figures on stderr at exit
    bool testScreen = false;  // the window's own check screen instead of the app
    int width = 540, height = 960;
    std::optional<std::string> control;  // a tournament control to open a game with at once
    // The window monkey: SEED and EVENTS, 0 events when not asked for.
    unsigned long long monkeySeed = 0, monkeyEvents = 0;
    bool monkey = false;
    // The game record.
    std::string gamesPath;       // empty: the default location
    std::string exportCsv;       // a game id or "last": its presses as CSV on stdout
    std::string mergeClockGame;  // a game id or "last", with mergeClockPgn
    std::string mergeClockPgn;   // the PGN file whose moves get the game's clock times
    bool force = false;          // merge even when the move counts differ
    bool listGames = false;
    bool help = false, version = false;
};

// False with a message in error on a bad command line.
bool parseOptions(int argc, char** argv, AppOptions& out, std::string& error);
const char* usageText();

}  // namespace tw
