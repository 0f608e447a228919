#include "app/window_script.h"

#include <cstdio>
#include <cstdlib>

#include "app/window_host.h"
#include "driver/scenario.h"
#include "driver/scenario_runner.h"

namespace tw {

int runWindowScript(const Scenario& scenario, Engine& engine, DesktopWindow& window, RunLoop& loop,
                    SwitchableNetwork& network) {
    WindowHost host(engine, window, loop, network);
    // The window monkey's runs go on past adverts as a player would.
    host.closesAdverts = std::getenv("TOCKWISE_SCRIPT_CLOSES_ADVERTS") != nullptr;
    // Checked after every line: an advert that pauses the app is on top and
    // its button is where a real click lands.
    int advertFaults = 0;
    auto checkAdvert = [&](const Command& command) {
        const std::string wrong = windowAdvertFault(engine, window);
        if (wrong.empty()) return;
        ++advertFaults;
        std::printf("%s:%d: %s\n", scenario.file.c_str(), command.line, wrong.c_str());
    };
    ScenarioRunner runner(host, {[](const std::string& line) { std::printf("%s\n", line.c_str()); },
                                 [](const std::string& text) { std::printf("%s\n", text.c_str()); }});
    for (const Command& command : scenario.commands) {
        if (host.ended()) break;
        // A wait lets the window's own loop run: frames only when something is due.
        if (command.error.empty() && command.words.size() == 2 && command.words[0].text == "wait" &&
            !command.words[1].quoted) {
            char* end = nullptr;
            double seconds = std::strtod(command.words[1].text.c_str(), &end);
            if (end && *end == '\0' && seconds >= 0 && seconds < 1e7) {
                loop.runFor(seconds);
                window.awaitShown();
                checkAdvert(command);
                continue;
            }
        }
        window.awaitShown();
        runner.execute(command);
        checkAdvert(command);
    }
    ScenarioTally tally = runner.tally();
    tally.failed += advertFaults;
    if (host.closesAdverts) std::printf("adverts closed on the way: %d\n", host.advertsClosed);
    std::printf("%d passed, %d failed\n", tally.passed, tally.failed);
    std::fflush(stdout);
    return tally.failed ? 1 : 0;
}

}  // namespace tw
