/*
 * Finds the row for a command's words, checks the argument count against it and calls its handler.
 * The same rows are laid out as the language reference, so a verb added to a table is both
 * runnable and documented.
 */
#include "driver/scenario_verbs.h"

#include <algorithm>
#include <vector>

#include "driver/scenario_call.h"

namespace tw {

namespace {
// Compares whole alternatives between bars, so "journal" does not select the "journal-count" row.
const ScenarioVerb* findVerb(std::span<const ScenarioVerb> table, std::string_view word) {
    for (const ScenarioVerb& verb : table) {
        std::string_view names = verb.names;
        while (true) {
            std::size_t bar = names.find('|');
            if (names.substr(0, bar) == word) return &verb;
            if (bar == std::string_view::npos) break;
            names.remove_prefix(bar + 1);
        }
    }
    return nullptr;
}

// Bars without spaces stay inside a form: "true|false" is not split, while the usage of pref
// yields three lines.
std::vector<std::string_view> forms(std::string_view usage) {
    std::vector<std::string_view> out;
    while (true) {
        std::size_t bar = usage.find(" | "), orWord = usage.find(" or ");
        std::size_t cut = std::min(bar, orWord);
        out.push_back(usage.substr(0, cut));
        if (cut == std::string_view::npos) return out;
        usage.remove_prefix(cut + (cut == bar ? 3 : 4));
    }
}

// Summaries start in this column; a longer form puts its summary on a line of its own.
constexpr std::size_t kSummaryColumn = 42;

void appendVerb(std::string& out, const ScenarioVerb& verb) {
    const std::vector<std::string_view> lines = forms(verb.usage);
    // Leaves at least two spaces before the summary and keeps the padding below from wrapping. An
    // 18-character form gets 42 - 2 - 18 = 22 spaces; above 38 characters the summary moves below
    // all forms.
    const bool besideFirst = lines.front().size() + 4 <= kSummaryColumn;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        out += "  ";
        out += lines[i];
        if (i == 0 && besideFirst) {
            out.append(kSummaryColumn - 2 - lines[i].size(), ' ');
            out += verb.summary;
        }
        out += '\n';
    }
    if (!besideFirst) {
        out.append(kSummaryColumn, ' ');
        out += verb.summary;
        out += '\n';
    }
}
}  // namespace

std::string carryOut(ScenarioCall& cx) {
    const std::size_t n = cx.size();
    const ScenarioVerb* verb = nullptr;
    std::size_t args = 0;
    if (!cx.at(0).quoted && cx.w(0) == "expect") {
        if (n < 2 || cx.at(1).quoted) return "error: usage: expect WHAT ...";
        verb = findVerb(scenarioExpectations(), cx.w(1));
        if (!verb) return "error: unknown expectation " + cx.w(1);
        // "expect" and the word after it are not arguments: "expect scale Logo 2" has n = 4 and
        // args = 2.
        args = n - 2;
    } else {
        if (cx.at(0).quoted) return "error: a command does not start with a quoted text";
        verb = findVerb(scenarioCommands(), cx.w(0));
        if (!verb) return "error: unknown command " + cx.w(0);
        args = n - 1;
    }
    // Set before the count check, so the call already carries its row when usage() or the handler
    // runs.
    cx.verb = verb;
    if (args < verb->minArgs || args > verb->maxArgs) return cx.usage();
    return verb->handler(cx);
}

std::string scenarioReference() {
    std::string out = "Commands, one a line (# starts a comment; \"TEXT\" takes \\n, \\\" and \\\\):\n";
    for (const ScenarioVerb& verb : scenarioCommands()) appendVerb(out, verb);
    out += "Expectations, each counted once, passed or failed (in a LINE, * matches any run, \\* a star):\n";
    for (const ScenarioVerb& verb : scenarioExpectations()) appendVerb(out, verb);
    return out;
}

}  // namespace tw
