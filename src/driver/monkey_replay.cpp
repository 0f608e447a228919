/*
 * Passes host calls on to a headless backend while telling a checker about launches, advert
 * reports, frames and taps, so the checker sees the same moments in a live run and a replay. A
 * replay parses a line and hands its commands to a runner that acts on this checked host.
 */
#include "driver/monkey_replay.h"

#include "driver/scenario.h"

namespace tw {

CheckedHost::CheckedHost(const MonkeyOptions& options)
    : backend_(HeadlessOptions{options.registerScreens, {}, options.rasteriser, options.launchScreen}),
      checker_(backend_, options) {}

std::string CheckedHost::launch() {
    std::string r = backend_.launch();
    checker_.relaunched();
    return r;
}

std::string CheckedHost::relaunch() {
    std::string r = backend_.relaunch();
    checker_.relaunched();
    return r;
}

std::string CheckedHost::adEvent(AdEvent event, const std::string& error, int number) {
    std::string r = backend_.adEvent(event, error, number);
    checker_.afterCommand();
    return r;
}

// An ended app gets neither the frame nor the checks around it.
void CheckedHost::runFrame(float dt) {
    if (backend_.ended()) return;
    checker_.beforeFrame(dt);
    backend_.runFrame(dt);
    checker_.afterFrame();
}

void CheckedHost::tap(Object& button) {
    if (button.button) checker_.noteTap(button);
    backend_.tap(button);
}

// The callback stores the refusal and nothing clears it, so after one refusal execute() returns
// false from then on.
MonkeyReplay::MonkeyReplay(const MonkeyOptions& options)
    : host_(options), runner_(host_, {[this](const std::string& l) { refused_ = l; }, [](const std::string&) {}}) {}

bool MonkeyReplay::execute(const std::string& line) {
    Scenario sc = parseScenario(line, "monkey");
    for (const Command& c : sc.commands) runner_.execute(c);
    return refused_.empty();
}

}  // namespace tw
