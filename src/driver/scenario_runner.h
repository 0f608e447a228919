// Executes parsed scenario commands against a ScenarioHost and checks the
// expectations. Every "expect" counts once, passed or failed; a command that
// cannot be carried out (unknown command or target, wrong type, bad words)
// counts as a failure. Failures are reported as "file:line: ..." lines, the
// expectations' ones as "file:line: expected ..., got ...". What each
// command does is its row in scenario_verbs.h.
//
// The runner holds no engine pointer between commands: a relaunch may
// replace the host's engine at any command.
#pragma once

#include <functional>
#include <string>

#include "driver/scenario.h"
#include "driver/scenario_host.h"

namespace tw {

struct ScenarioTally {
    int passed = 0;
    int failed = 0;
};

class ScenarioRunner {
public:
    struct Output {
        std::function<void(const std::string&)> failure;  // one line, no newline
        std::function<void(const std::string&)> text;     // what dump prints
    };

    ScenarioRunner(ScenarioHost& host, Output output);

    ScenarioTally run(const Scenario& scenario);
    void execute(const Command& command);
    ScenarioTally tally() const { return tally_; }
    float frameTime() const { return dt_; }

private:
    ScenarioHost& host_;
    Output output_;
    ScenarioTally tally_;
    float dt_ = 1.0f / 60.0f;
};

}  // namespace tw
