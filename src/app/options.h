// The command line of `tockwise`.
#pragma once

#include <string>

namespace tw {

struct AppOptions {
    std::string prefsPath;       // empty: the default location
    bool offline = false;        // the network reads as unreachable
    std::string script;          // a scenario file run in real time in the window
    std::string screenshotOnExit;
    bool stats = false;          // frame and draw figures on stderr at exit
    bool testScreen = false;     // the window's own check screen instead of the app
    int width = 540, height = 960;
    bool help = false, version = false;
};

// False with a message in error on a bad command line.
bool parseOptions(int argc, char** argv, AppOptions& out, std::string& error);
const char* usageText();

}  // namespace tw
