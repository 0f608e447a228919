/*
 * Runs a scenario's commands in order and keeps the tally. Each command is wrapped in a
 * ScenarioCall and handed to carryOut, whose message decides the result: empty is success,
 * anything else a failure to report. A command that already carries a parse error is never carried
 * out.
 */
#include "driver/scenario_runner.h"

#include "backends/headless/journal_text.h"
#include "driver/scenario_call.h"
#include "driver/scenario_verbs.h"

namespace tw {

namespace {
// The emptiness test must come first, as words[0] needs an element.
bool isExpectation(const Command& c) { return !c.words.empty() && c.words[0].text == "expect" && !c.words[0].quoted; }
}  // namespace

ScenarioRunner::ScenarioRunner(ScenarioHost& host, Output output) : host_(host), output_(std::move(output)) {}

ScenarioTally ScenarioRunner::run(const Scenario& scenario) {
    // The tally runs on across scenarios; this snapshot lets run return only its own share.
    ScenarioTally before = tally_;
    bool expects = false;
    for (const Command& c : scenario.commands) {
        expects = expects || isExpectation(c);
        execute(c);
    }
    // A file whose checks were all lost must not pass unseen.
    if (!expects) {
        ++tally_.failed;
        if (output_.failure)
            output_.failure(printableLine(scenario.file + ":0: error: the file holds no expectation"));
    }
    return {tally_.passed - before.passed, tally_.failed - before.failed};
}

void ScenarioRunner::execute(const Command& command) {
    std::string message;
    const bool expectation = isExpectation(command);
    if (!command.error.empty()) {
        message = "error: " + command.error;
    } else {
        ScenarioCall call{command, host_, dt_, output_.text};
        message = carryOut(call);
    }
    if (message.empty()) {
        // Other commands succeed without being counted.
        if (expectation) ++tally_.passed;
        return;
    }
    ++tally_.failed;
    // The line may quote the file's own bytes: never raw to the terminal.
    if (output_.failure)
        output_.failure(printableLine(command.file + ":" + std::to_string(command.line) + ": " + message));
}

}  // namespace tw
