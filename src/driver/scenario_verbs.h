// The scenario language as data: one row per verb, giving the words that
// select it, its argument syntax, a one-line summary and the handler that
// carries it out. Commands are selected by their first word, expectations by
// the word after "expect". The same rows give the usage error of a command
// with the wrong words and the language reference that --commands prints.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace tw {

struct ScenarioCall;

struct ScenarioVerb {
    std::string_view names;  // the selecting word; alternatives ("network|focus|device") share the row
    std::string_view usage;  // "error: usage: " shows it whole; " | " or " or " stands between forms
    std::string_view summary;
    // The words after the verb (after "expect WHAT"); outside this the usage
    // is reported before the handler runs.
    std::size_t minArgs = 0;
    std::size_t maxArgs = 0;
    std::string (*handler)(ScenarioCall&) = nullptr;  // "" when done, else the failure message
};

inline constexpr std::size_t kAnyArgs = std::size_t(-1);

std::span<const ScenarioVerb> scenarioCommands();
std::span<const ScenarioVerb> scenarioExpectations();

// Carries out the command in call (an expectation when its first word is a
// bare "expect"); "" when done, else the failure message.
std::string carryOut(ScenarioCall& call);

// The language reference: each verb's forms with its summary, one form a line.
std::string scenarioReference();

}  // namespace tw
