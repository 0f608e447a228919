/*
 * Runs scenario files one after another against a headless backend and turns the outcome into text
 * and an exit status. The arguments are parsed and checked before the first file runs, so a bad
 * option stops the program before any store is removed. Each file that loads gets its own options,
 * backend, host and runner, built in that order because each is made from the one before. Only the
 * tally and the parsed settings carry over.
 */
#include "driver/sim_driver.h"

#include <cstdio>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <vector>

#include "backends/headless/headless_backend.h"
#include "driver/headless_host.h"
#include "driver/scenario_runner.h"
#include "driver/scenario_verbs.h"
#include "engine/file_read.h"

namespace tw {

namespace {
void printLine(const std::string& line) {
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
}

// Returns the exit status 2 so that a caller can print the reason and leave in one statement.
int usage(const char* why) {
    std::fprintf(stderr,
                 "%s\nusage: tockwise-sim [--prefs PATH] [--journal] [--no-render] FILE...\n"
                 "       tockwise-sim --commands\n"
                 "  --prefs PATH  use the durable store at PATH; it is emptied before each file\n"
                 "  --journal     print each journal line as it is added, after \"journal: \"\n"
                 "  --no-render   captures and screenshots fail, as in a build without the renderer\n"
                 "  --commands    print the commands of the scenario language\n",
                 why);
    return 2;
}

// Each file starts with an empty store, so the durable one starts from nothing too.
void removeStore(const std::string& path) {
    std::error_code ec;
    // The suffixes name the side files SQLite keeps next to a database; a leftover log could bring
    // old data back. The error_code form does not throw, and a file that does not exist is no
    // error.
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) std::filesystem::remove(path + suffix, ec);
}
}  // namespace

int runSimulator(int argc, char** argv, const SimConfig& config) {
    std::string prefsPath;
    bool echoJournal = false;
    bool withoutRenderer = false;
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        std::string_view a = argv[i];
        if (a == "--prefs") {
            // An empty path is refused because an empty prefsPath stands for "no --prefs" further
            // down.
            if (++i >= argc || !*argv[i]) return usage("--prefs needs a path");
            prefsPath = argv[i];
        } else if (a == "--no-render") {
            withoutRenderer = true;
        } else if (a == "--journal") {
            echoJournal = true;
        } else if (a == "--commands") {
            std::fputs(scenarioReference().c_str(), stdout);
            return 0;
        } else if (a == "--help" || a == "-h") {
            // The length test lets a lone "-" through as a file name.
            return usage("runs scenario files against the headless backend");
        } else if (a.size() > 1 && a.front() == '-') {
            return usage("unknown option");
        } else {
            files.emplace_back(a);
        }
    }
    if (files.empty()) return usage("no scenario file given");
    // The store is removed before each file: only ever a store file of its own.
    if (std::string why = prefsPath.empty() ? std::string() : notARegularFile(prefsPath); !why.empty()) {
        std::fprintf(stderr, "tockwise-sim: cannot use %s for --prefs: it %s\n", prefsPath.c_str(), why.c_str());
        return 2;
    }
    if (!prefsPath.empty() && !config.openDurableStore)
        return usage("--prefs: this build has no durable preference store (tw_sqlite was not built)");

    ScenarioTally total;
    for (const std::string& file : files) {
        Scenario scenario;
        std::string error;
        if (!loadScenarioFile(file, scenario, error)) {
            printLine(file + ":0: error: " + error);
            // A file that cannot be loaded counts as one failure and the remaining files still
            // run.
            ++total.failed;
            continue;
        }
        HeadlessOptions options;
        options.registerScreens = config.registerScreens;
        options.launchScreen = config.launchScreen;
        if (!withoutRenderer) options.rasteriser = config.rasteriser;
        if (!prefsPath.empty()) {
            removeStore(prefsPath);
            // The lambda holds references to prefsPath and config, which both outlive the backend.
            // The old store is removed first, before anything can open it.
            options.openStore = [&] { return config.openDurableStore(prefsPath); };
        }
        HeadlessBackend backend(std::move(options));
        if (echoJournal) backend.journal().setEcho([](const std::string& line) { printLine("journal: " + line); });
        HeadlessHost host(backend);
        ScenarioRunner runner(host, {printLine, printLine});
        ScenarioTally t = runner.run(scenario);
        total.passed += t.passed;
        total.failed += t.failed;
    }
    printLine(std::to_string(total.passed) + " passed, " + std::to_string(total.failed) + " failed");
    std::fflush(stdout);
    return total.failed == 0 ? 0 : 1;
}

}  // namespace tw
