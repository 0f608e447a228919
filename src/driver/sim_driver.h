// The command line of the scenario driver: `[--prefs PATH] [--journal] [--no-render] FILE...`. Each file
// is a fresh run; failures and dumps go to stdout, and the last line is
// "N passed, M failed". Returns the process exit status: 0 when nothing
// failed, 1 when something did, 2 on a bad command line. `--commands` prints
// the language reference instead and returns 0.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "backends/headless/headless_display.h"
#include "engine/engine.h"

namespace tw {

struct SimConfig {
    std::function<void(Engine&)> registerScreens;
    std::string launchScreen;  // the screen the app starts on
    Rasteriser rasteriser;     // empty: screenshots fail with a message
    // Opens the durable store at a path; empty when it is not built in.
    std::function<std::unique_ptr<PreferenceStore>(const std::string& path)> openDurableStore;
};

int runSimulator(int argc, char** argv, const SimConfig& config);

}  // namespace tw
