// The scenario-file reader, then the file run against the headless backend
// with the app's screens. Parsing sees the whole input; the run takes the
// first commands, with waits and frame counts capped and files left alone, so
// one input costs milliseconds. A command the driver can't carry out is a
// reported failure, never a crash.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "backends/headless/headless_backend.h"
#include "backends/headless/journal_text.h"
#include "driver/headless_host.h"
#include "driver/scenario.h"
#include "driver/scenario_runner.h"
#include "game/prefs_keys.h"
#include "screens/screens.h"

namespace {

constexpr std::size_t kMaxCommands = 48;
constexpr double kMaxFrames = 240;

bool cheap(const tw::Command& c) {
    if (c.words.empty()) return true;
    const std::string& verb = c.words[0].text;
    if (verb == "screenshot" || verb == "dump" || verb == "dt") return false;
    if ((verb == "frame" || verb == "wait") && c.words.size() > 1) {
        char* end = nullptr;
        double n = std::strtod(c.words[1].text.c_str(), &end);
        double frames = verb == "wait" ? n * 60 : n;
        if (!(frames >= 0 && frames <= kMaxFrames)) return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    tw::Scenario parsed = tw::parseScenario(text, "fuzz.tws");
    for (const tw::Command& c : parsed.commands) {
        if (c.error.empty() == c.words.empty() && !c.source.empty() && c.error.empty()) std::abort();
        for (const tw::Word& w : c.words) {
            std::string out;
            if (w.quoted && tw::unescapeText(w.text, out)) (void)tw::quoteText(out);
            tw::JournalPattern p;
            if (p.compile(w.text)) (void)p.matches(c.source);
        }
    }
    tw::Scenario run;
    run.file = parsed.file;
    for (const tw::Command& c : parsed.commands) {
        if (run.commands.size() >= kMaxCommands) break;
        if (cheap(c)) run.commands.push_back(c);
    }
    tw::HeadlessBackend backend(tw::HeadlessOptions{tw::registerAllScreens, {}, {}, tw::kLaunchScreen});
    int lines = 0;
    tw::HeadlessHost host(backend);
    tw::ScenarioRunner runner(host, {[&](const std::string& line) {
                                         // Report lines never carry raw control bytes.
                                         for (unsigned char ch : line)
                                             if (ch < 0x20 || ch == 0x7F) std::abort();
                                         ++lines;
                                     },
                                     {}});
    tw::ScenarioTally t = runner.run(run);
    if (t.failed != lines) std::abort();
    return 0;
}
