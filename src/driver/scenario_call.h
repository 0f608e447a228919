// One scenario command being carried out: its words, the readers that check
// them, and what it acts on. Every reader returns "" when the word is fine
// (and sets out), otherwise the failure message. Indexes count every word of
// the command, the verb (and an expectation's "expect WHAT") included.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "backends/headless/journal_text.h"
#include "driver/scenario.h"
#include "driver/scenario_host.h"
#include "driver/scenario_target.h"

namespace tw {

struct ScenarioVerb;

// The whole word a decimal integer, as integer() reads it; for words read
// piece by piece (a colour's parts).
bool parseWholeNumber(std::string_view s, long long& out);

struct ScenarioCall {
    const Command& cmd;
    ScenarioHost& host;
    float& frameTime;                                      // the dt frames run with; dt sets it
    const std::function<void(const std::string&)>& print;  // where dump writes
    const ScenarioVerb* verb = nullptr;                    // the row being carried out

    std::size_t size() const { return cmd.words.size(); }
    const Word& at(std::size_t i) const { return cmd.words[i]; }
    const std::string& w(std::size_t i) const { return cmd.words[i].text; }
    // The word as it was written, for messages.
    std::string shown(std::size_t i) const;
    // The verb's usage error.
    std::string usage() const;

    std::string bare(std::size_t i, std::string& out) const;
    // A quoted text, escapes resolved.
    std::string text(std::size_t i, std::string& out) const;
    // Bare or quoted.
    std::string key(std::size_t i, std::string& out) const;
    std::string pattern(std::size_t i, JournalPattern& out) const;
    // yes or no, bare.
    std::string choice(std::size_t i, const char* yes, const char* no, bool& out) const;
    std::string integer(std::size_t i, long long lo, long long hi, long long& out) const;
    // A finite number.
    std::string number(std::size_t i, double& out) const;
    // A finite number of 0 or more.
    std::string tolerance(std::size_t i, double& out) const;
    // "0.25" or a fraction "1/64", not negative.
    std::string seconds(std::size_t i, double& out) const;
    std::string target(std::size_t i, Target& out) const;
    std::string objectTarget(std::size_t i, Object*& out) const;
};

}  // namespace tw
