/*
 * Generates random but seeded input one line at a time, runs it against the live window and prints
 * counts of what happened. Each turn scans the scene, asks the generator for a line, parses it and
 * passes its commands to the scenario runner, which acts through the host. The tally brackets
 * every line: its first half notes what might close an advert, its second compares the engine's
 * state with what it remembered. The two halves must therefore run in that order, once per line.
 */
#include "app/window_monkey.h"

#include <chrono>
#include <cstdio>
#include <map>
#include <unordered_map>

#include "app/monkey_app.h"
#include "app/window_host.h"
#include "driver/monkey_checker.h"
#include "driver/monkey_generator.h"
#include "driver/scenario.h"
#include "driver/scenario_runner.h"

namespace tw {

namespace {

// Searching backwards from position 0 can match only at the start, so the rest of the string is
// never scanned.
bool startsWith(std::string_view s, std::string_view prefix) { return s.rfind(prefix, 0) == 0; }

// What the run went through, read after every line.
class WindowMonkeyTally {
public:
    explicit WindowMonkeyTally(const MonkeyApp& app) : app_(app) {}

    // Before a line runs: Escape or a tap on an advert's close button while
    // an advert is up is what closes it, when it goes (its backdrop and
    // "More games" do not, nor any tap in its first half second).
    void before(Engine& engine, const std::string& line) {
        // Only a guess at the cause is stored here; it is counted once the advert is seen to have
        // gone, which may be some lines later.
        if (!engine.suspended()) return;
        if (startsWith(line, "key escape down")) exitBy_ = "Escape";
        else if (startsWith(line, "tap ") && handlerMember(std::string_view(line).substr(4)) == "OnCloseClick")
            exitBy_ = "a tap on its close button";
    }

    void after(Engine& engine, const std::string& line, bool carriedOut, int closedBeforeTaps) {
        ++linesOn_[engine.currentScreen()];
        // Counts lines since the last flag panel tap: that tap's own line resets it to 0, the next
        // line makes it 1.
        ++sinceFlagExit_;
        if (carriedOut && startsWith(line, "tap ")) {
            const std::string_view member = handlerMember(std::string_view(line).substr(4));
            // Runs before the flag scan below, so flagWaiting_ still reflects the state left by
            // earlier lines. After one flag falls, a first tap is counted under the plain handler
            // name and a second under the name with ", again".
            if (startsWith(member, "OnFlag")) {
                // The first one leaves the flagged game; a repeat in the same frame is a tap more.
                ++flagExits_[std::string(member) + (flagWaiting_ ? "" : ", again")];
                flagWaiting_ = false;
                sinceFlagExit_ = 0;
            }
        }
        // The host's count only grows, so a rise means this line's tap closed an advert first.
        // That overrides any cause noted before the line ran.
        if (closedBeforeTaps > closedBeforeTaps_) exitBy_ = "a click on its close button before a tap it covered";
        closedBeforeTaps_ = closedBeforeTaps;
        const ObjectId advert = engine.suspended() ? engine.suspendedBy() : 0;
        // Compares ids rather than a yes or no, so one advert replaced by another within a line
        // counts as both an exit and a show. An advert that comes and goes inside a single line
        // leaves no trace here.
        if (advert != advert_) {
            if (advert_) ++exits_[exitBy_.empty() ? "another line (" + line.substr(0, 48) + ")" : exitBy_];
            if (advert) {
                Object* o = engine.find(advert);
                // The flag panel's exits show theirs as the next screen loads.
                ++shows_[(o ? o->name() : std::string("?")) +
                         (sinceFlagExit_ <= 20 ? ", as the players left a flagged game" : "")];
            }
            advert_ = advert;
            // Cleared on every change, so a cause noted for one advert is not credited to the
            // next.
            exitBy_.clear();
        }
        for (Component* c : monkeyScanScene(engine, app_).managers) {
            if (c->className() != app_.tournament.component) continue;
            const int flag = monkeyIntField(*c, app_.tournament.flag).value_or(0);
            // A manager seen for the first time starts at 0, so one that appears with its flag
            // already set counts as a fall. Only the step from zero to nonzero counts: readings 0,
            // 1, 1, 0, 2 make two falls.
            int& was = flags_[c->object().id()];
            if (flag && !was) {
                ++flagsFallen_;
                flagWaiting_ = true;
            }
            was = flag;
        }
    }

    // One "tally N WHAT" line a count, so the runs of a bench add up.
    void print() const {
        for (auto& [screen, n] : linesOn_)
            if (!screen.empty()) std::printf("tally %d lines on %s\n", n, screen.c_str());
        std::printf("tally %d flags\n", flagsFallen_);
        for (auto& [exit, n] : flagExits_) std::printf("tally %d flag panel taps on %s\n", n, exit.c_str());
        for (auto& [what, n] : shows_) std::printf("tally %d adverts shown (%s)\n", n, what.c_str());
        for (auto& [how, n] : exits_) std::printf("tally %d adverts closed by %s\n", n, how.c_str());
    }

private:
    const MonkeyApp& app_;
    std::map<std::string, int> linesOn_, flagExits_, shows_, exits_;
    std::unordered_map<ObjectId, int> flags_;
    // sinceFlagExit_ starts far above the limit of 20, so adverts at the start of a run are not
    // put down to a flagged game.
    int flagsFallen_ = 0, closedBeforeTaps_ = 0, sinceFlagExit_ = 1000;
    bool flagWaiting_ = false;  // a flag fell and no exit of its panel was tapped yet
    ObjectId advert_ = 0;
    std::string exitBy_;
};

}  // namespace

int runWindowMonkey(std::uint64_t seed, std::uint64_t events, const std::string& firstScreen, Engine& engine,
                    DesktopWindow& window, RunLoop& loop, SwitchableNetwork& network) {
    using Clock = std::chrono::steady_clock;
    const auto began = Clock::now();
    MonkeyOptions options;
    options.app = monkeyApp();
    options.liveWindow = true;
    // What a real click at the control's drawn centre reaches.
    options.reachable = [&window](Engine&, Object& control, int, int) {
        SDL_Rect box{};
        return window.drawnBox(control.id(), box) &&
               window.hitAt(box.x + box.w / 2, box.y + box.h / 2) == control.id();
    };
    MonkeyGenerator generator(seed, options);
    WindowHost host(engine, window, loop, network);
    host.closesAdverts = true;
    std::string lastFailure;
    // Failure messages are kept instead of printed, so that they can be joined to the line that
    // caused them; the runner's other output is dropped.
    ScenarioRunner runner(host,
                          {[&lastFailure](const std::string& l) { lastFailure = l; }, [](const std::string&) {}});
    WindowMonkeyTally tally(options.app);
    std::uint64_t lines = 0;
    int notCarriedOut = 0, advertFaults = 0;
    auto execute = [&](const std::string& line) {
        window.awaitShown();
        tally.before(engine, line);
        // Both counters are cumulative, so the line is judged by whether either moved. A tap on an
        // undrawn control returns no error and shows only in missedTaps.
        const int failedBefore = runner.tally().failed, missedBefore = host.missedTaps;
        lastFailure.clear();
        for (const Command& c : parseScenario(line, "monkey").commands) runner.execute(c);
        ++lines;
        // The run's record, a line each (long texts cut).
        std::printf("> %s\n", line.substr(0, 120).c_str());
        const bool carriedOut = runner.tally().failed == failedBefore && host.missedTaps == missedBefore;
        if (!carriedOut) {
            ++notCarriedOut;
            std::printf("window monkey: line %llu not carried out: %s%s%s\n", (unsigned long long)lines,
                        line.substr(0, 100).c_str(), lastFailure.empty() ? "" : ": ", lastFailure.c_str());
        }
        if (const std::string wrong = windowAdvertFault(engine, window); !wrong.empty()) {
            ++advertFaults;
            std::printf("window monkey: line %llu (%s): %s\n", (unsigned long long)lines, line.substr(0, 100).c_str(),
                        wrong.c_str());
        }
        // Called last, so it sees the state after the line's commands and gets the verdict on
        // whether they were carried out.
        tally.after(engine, line, carriedOut, host.advertsClosed);
    };
    // Online: the app's adverts load and show as it decides.
    execute("network on");
    execute(firstScreen.empty() ? "launch" : "load " + firstScreen);
    std::uint64_t event = 1;
    // The two setup lines above count as lines but not as events. A full run of 100 events leaves
    // event at 101 and lines at 102, hence the event - 1 in the summary.
    while (event <= events && !host.ended()) {
        const MonkeySceneView view = monkeyScanScene(engine, options.app);
        const std::string line =
            generator.next(MonkeyGlance{engine, view, host.ended(), false, window.width(), window.height(), 0});
        if (line.empty()) break;
        execute(line);
        ++event;
        // Repeats run the same line again without a new scan, and each uses up an event. With 10
        // events allowed and the tap being the ninth, three wanted repeats are cut to one.
        if (startsWith(line, "tap "))
            for (int k = generator.repeats(); k > 0 && event <= events && !host.ended(); --k, ++event) execute(line);
        if (lines % 1000 == 0) std::fflush(stdout);
    }
    const double secs = std::chrono::duration<double>(Clock::now() - began).count();
    std::printf("window monkey, seed %llu: %llu events, %llu lines in %.0f s%s\n", (unsigned long long)seed,
                (unsigned long long)(event - 1), (unsigned long long)lines, secs,
                host.ended() ? "; the app quit" : "");
    std::printf(
        "tally %llu events\ntally %llu lines\ntally %d lines not carried out\n"
        "tally %d lines with the advert invariant broken\ntally %d adverts closed before a tap they "
        "covered\ntally %d runs ended by a quit\n",
        (unsigned long long)(event - 1), (unsigned long long)lines, notCarriedOut, advertFaults, host.advertsClosed,
        host.ended() ? 1 : 0);
    tally.print();
    std::fflush(stdout);
    // A quit by the app ends the run early but does not by itself make the status 1.
    return notCarriedOut || advertFaults ? 1 : 0;
}

}  // namespace tw
