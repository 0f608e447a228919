/*
 * Runs generated input lines against the app until an invariant breaks, a line is refused or the
 * event count is reached. MonkeyGenerator proposes each line from the state of the running host,
 * MonkeyReplay executes it, and the line is recorded on the way. A broken invariant leads to
 * shrinking the recorded list and saving it as a scenario, which replayMonkeyFile can run again.
 * writeMonkeyScript uses the same run but writes out the full list.
 */
#include "driver/monkey.h"

#include <chrono>
#include <fstream>

#include "driver/monkey_checker.h"
#include "driver/monkey_generator.h"
#include "driver/monkey_replay.h"
#include "driver/monkey_shrinker.h"
#include "driver/scenario.h"

namespace tw {

namespace {

std::string describeViolation(const MonkeyViolation& v) { return v.invariant + ": " + v.detail; }

// The two header lines start with # and the scenario lines follow in order. The expect line comes
// last because it speaks of the state after all of them. A file that could not be opened gives
// false, as writes to a failed stream do nothing.
bool writeScenario(const std::string& path, const MonkeyLines& lines, const MonkeyViolation& v, std::uint64_t seed,
                   std::uint64_t event) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << "# The monkey, seed " << seed << ", event " << event << ": " << v.invariant << ".\n";
    out << "# " << v.detail << "\n";
    for (const MonkeyLine& l : lines) out << *l << "\n";
    if (!v.expectLine.empty()) out << v.expectLine << "\n";
    else out << "# Broken invariant, not expressible as an expect line: " << v.invariant << ".\n";
    return bool(out);
}

// The status is 0 for a run without trouble, 1 for a broken invariant and 3 for a line the driver
// refused; lines holds what was executed, setup included.
struct RunOutcome {
    int status = 0;
    MonkeyLines lines;
};

RunOutcome runEvents(std::uint64_t seed, std::uint64_t events, const MonkeyOptions& options, std::FILE* log) {
    using Clock = std::chrono::steady_clock;
    const auto began = Clock::now();
    RunOutcome out;
    MonkeyReplay run(options);
    MonkeyGenerator gen(seed, options);
    // Every line is kept: the store outlives relaunches, so the shrinking
    // starts from the whole list.
    MonkeyLines& lines = out.lines;
    MonkeyLineStore store;
    auto execute = [&](std::string text, std::uint64_t event) -> bool {
        // Recorded before it runs, so the line that breaks an invariant is the last in the list
        // and the shrinker gets it too.
        lines.push_back(store.make(std::move(text)));
        const std::string& line = *lines.back();
        if (!run.execute(line)) {
            std::fprintf(log, "monkey: seed %llu, event %llu: the driver refused `%s`: %s\n",
                         (unsigned long long)seed, (unsigned long long)event, line.substr(0, 80).c_str(),
                         run.refused().c_str());
            out.status = 3;
            return false;
        }
        if (const auto& v = run.violation()) {
            std::fprintf(log, "monkey: seed %llu, event %llu: %s\n", (unsigned long long)seed,
                         (unsigned long long)event, describeViolation(*v).c_str());
            // Flushed now because the shrinking that follows replays many lines, and the finding
            // should be readable meanwhile.
            std::fflush(log);
            out.status = 1;
            return false;
        }
        return true;
    };
    // The window's real advert SDK would cover the screen at its own times:
    // offline, neither side loads one.
    if (options.windowSafe && !execute("network off", 0)) return out;
    if (!execute("launch", 0)) return out;
    // The setup lines above count as event 0, so the generated ones are numbered from 1.
    std::uint64_t event = 1;
    while (event <= events) {
        std::string line = gen.next(run.host());
        if (line.empty()) break;  // the app quit and the window cannot relaunch it
        const bool tap = line.rfind("tap ", 0) == 0;
        // The number is passed on before it is raised, so after the loop event - 1 is the last
        // event run, failing or not.
        if (!execute(line, event++)) break;
        // A tap may be repeated at once, and each repeat uses up an event: with 10 events, a tap
        // at event 9 and 3 repeats asked, one repeat runs.
        if (tap)
            for (int k = gen.repeats(); k > 0 && event <= events; --k)
                if (!execute(line, event++)) break;
        // The break in the repeats leaves just their own loop; this one ends the run.
        if (out.status) break;
    }
    const double secs = std::chrono::duration<double>(Clock::now() - began).count();
    const MonkeyChecker& c = run.host().checker();
    std::fprintf(log,
                 "monkey: seed %llu: %llu events, %llu frames in %.2f s (%.0f events/s); most live objects %zu, "
                 "most sequences %zu\n",
                 (unsigned long long)seed, (unsigned long long)(event - 1), (unsigned long long)c.frames(), secs,
                 secs > 0 ? double(event - 1) / secs : 0.0, c.maxObjects(), c.maxSequences());
    std::fprintf(log, "monkey: %s\n", c.coverage().c_str());
    if (out.status == 1) {
        const MonkeyViolation v = *run.violation();
        MonkeyLines shortest = shrinkMonkeyLines(lines, v.invariant, options, log);
        // The shortest list's own figures go into the file.
        MonkeyViolation shown = v;
        {
            // A fresh replay of the shortened list, since its figures can differ from the long
            // run's. If it shows no violation, the first one found stays in the file.
            MonkeyReplay again(options);
            for (const MonkeyLine& l : shortest)
                if (!again.execute(*l) || again.violation()) break;
            if (again.violation()) shown = *again.violation();
        }
        // Without a given path, seed 42 writes monkey-42.tws in the working directory.
        const std::string path = options.outPath.empty() ? "monkey-" + std::to_string(seed) + ".tws"
                                                         : options.outPath;
        if (writeScenario(path, shortest, shown, seed, event - 1))
            std::fprintf(log, "monkey: the shortest failing list (%zu events) is in %s\n", shortest.size(),
                         path.c_str());
        else std::fprintf(log, "monkey: cannot write %s\n", path.c_str());
    }
    return out;
}

}  // namespace

int runMonkey(std::uint64_t seed, std::uint64_t events, const MonkeyOptions& options, std::FILE* log) {
    return runEvents(seed, events, options, log).status;
}

// Returns 0 when nothing broke, 1 for a broken invariant, 2 for a file that does not load and 3
// for a refused line.
int replayMonkeyFile(const std::string& path, const MonkeyOptions& options, std::FILE* log) {
    Scenario sc;
    std::string error;
    if (!loadScenarioFile(path, sc, error)) {
        std::fprintf(log, "%s\n", error.c_str());
        return 2;
    }
    MonkeyReplay r(options);
    for (const Command& c : sc.commands) {
        // Expect lines are skipped: here the replay's own checks judge the run, not the
        // expectations in the file.
        if (c.words.empty() || c.words.front().text == "expect") continue;
        if (!r.execute(c.source)) {
            std::fprintf(log, "%s:%d: the driver refused it: %s\n", path.c_str(), c.line, r.refused().c_str());
            return 3;
        }
        if (r.violation()) {
            std::fprintf(log, "%s:%d: %s\n", path.c_str(), c.line, describeViolation(*r.violation()).c_str());
            return 1;
        }
    }
    std::fprintf(log, "%s: no invariant broken\n", path.c_str());
    return 0;
}

int writeMonkeyScript(std::uint64_t seed, std::uint64_t events, const MonkeyOptions& options, std::FILE* out,
                      std::FILE* log) {
    MonkeyOptions safe = options;
    // Set on a copy, so the run begins with the network off whatever the caller chose, and the
    // caller's options stay as they were.
    safe.windowSafe = true;
    RunOutcome r = runEvents(seed, events, safe, log);
    // The size counts the two setup lines as well: a full run of 100 events gives 102.
    std::fprintf(out, "# The monkey through the window, seed %llu (%zu events).\n", (unsigned long long)seed,
                 r.lines.size());
    for (const MonkeyLine& l : r.lines) {
        std::fwrite(l->data(), 1, l->size(), out);
        std::fputc('\n', out);
    }
    // A refused line (status 3) also becomes 1 here. The script is written in either case, up to
    // and including the line that ended the run.
    return r.status == 0 ? 0 : 1;
}

}  // namespace tw
