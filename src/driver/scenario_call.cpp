/*
 * Checks and converts the words of one command for the functions that carry out the verbs. A
 * reader tests whether the word is quoted, parses it, and returns either an empty string or a
 * complete error naming the word. Indexes are not checked against the word count, so a caller must
 * know that the word exists before reading it.
 */
#include "driver/scenario_call.h"

#include <charconv>
#include <cmath>

#include "driver/scenario_verbs.h"

namespace tw {

// from_chars stops at the first character it cannot use, so the end pointer is compared as well:
// "12x" fails, though out already holds 12. A leading plus sign or blank fails too.
bool parseWholeNumber(std::string_view s, long long& out) {
    if (s.empty()) return false;
    auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

namespace {

// from_chars also accepts "inf" and "nan"; isfinite refuses them.
bool parseDouble(std::string_view s, double& out) {
    if (s.empty()) return false;
    auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return r.ec == std::errc() && r.ptr == s.data() + s.size() && std::isfinite(out);
}

// "1/64" gives 0.015625. "1/0" fails on the denominator, and "1/2/3" fails because "2/3" is not a
// number.
bool parseSeconds(std::string_view s, double& out) {
    std::size_t slash = s.find('/');
    if (slash == std::string_view::npos) return parseDouble(s, out) && out >= 0;
    double num = 0, den = 0;
    if (!parseDouble(s.substr(0, slash), num) || !parseDouble(s.substr(slash + 1), den) || den <= 0 || num < 0)
        return false;
    out = num / den;
    return true;
}
}  // namespace

std::string ScenarioCall::shown(std::size_t i) const { return at(i).quoted ? "\"" + w(i) + "\"" : w(i); }

std::string ScenarioCall::usage() const { return "error: usage: " + std::string(verb->usage); }

std::string ScenarioCall::bare(std::size_t i, std::string& out) const {
    if (at(i).quoted) return "error: " + quoteText(w(i)) + " must not be quoted";
    out = w(i);
    return {};
}

std::string ScenarioCall::text(std::size_t i, std::string& out) const {
    if (!at(i).quoted) return "error: " + w(i) + " must be a quoted text";
    if (!unescapeText(w(i), out)) return "error: bad escape in \"" + w(i) + "\" (only \\n, \\\" and \\\\)";
    return {};
}

// Only the quoted form has its escapes resolved; a backslash in a bare word stays a backslash.
std::string ScenarioCall::key(std::size_t i, std::string& out) const {
    if (at(i).quoted) return text(i, out);
    out = w(i);
    return {};
}

// The raw word is compiled because \* is a valid escape in a pattern, while text() refuses it.
std::string ScenarioCall::pattern(std::size_t i, JournalPattern& out) const {
    if (!at(i).quoted) return "error: " + w(i) + " must be a quoted journal line";
    if (!out.compile(w(i))) return "error: bad escape in \"" + w(i) + "\" (only \\n, \\\", \\\\ and \\*)";
    return {};
}

// A quoted word matches neither choice, even with the right letters.
std::string ScenarioCall::choice(std::size_t i, const char* yes, const char* no, bool& out) const {
    if (!at(i).quoted && w(i) == yes) out = true;
    else if (!at(i).quoted && w(i) == no) out = false;
    else return "error: expected " + std::string(yes) + " or " + no + ", got " + shown(i);
    return {};
}

// The range is tested after parsing has written out, so out means something only when the result
// is empty.
std::string ScenarioCall::integer(std::size_t i, long long lo, long long hi, long long& out) const {
    if (at(i).quoted || !parseWholeNumber(w(i), out) || out < lo || out > hi)
        return "error: expected a whole number in " + std::to_string(lo) + ".." + std::to_string(hi) + ", got " +
               shown(i);
    return {};
}

std::string ScenarioCall::number(std::size_t i, double& out) const {
    if (at(i).quoted || !parseDouble(w(i), out)) return "error: expected a number, got " + w(i);
    return {};
}

std::string ScenarioCall::tolerance(std::size_t i, double& out) const {
    if (at(i).quoted || !parseDouble(w(i), out) || out < 0)
        return "error: expected a tolerance of 0 or more, got " + w(i);
    return {};
}

std::string ScenarioCall::seconds(std::size_t i, double& out) const {
    if (at(i).quoted || !parseSeconds(w(i), out)) return "error: expected seconds (0.25 or 1/64), got " + shown(i);
    return {};
}

std::string ScenarioCall::target(std::size_t i, Target& out) const {
    if (at(i).quoted) return "error: a target is not quoted: " + quoteText(w(i));
    std::string why = resolveTarget(host.engine(), w(i), out);
    return why.empty() ? why : "error: " + why;
}

// Narrows target(): a handler or a plain field resolves there but is refused here, leaving out
// unset.
std::string ScenarioCall::objectTarget(std::size_t i, Object*& out) const {
    Target t;
    if (auto e = target(i, t); !e.empty()) return e;
    if (t.kind != Target::ObjectTarget) return "error: " + w(i) + " is not an object";
    out = t.object;
    return {};
}

}  // namespace tw
