/*
 * Converts between raw and escaped text and matches journal lines against star patterns. One
 * escape walker serves both plain texts and patterns, and tells its callback whether a character
 * is literal, which is how a pattern separates "\*" from a wildcard. Patterns are compiled into
 * literal runs once and then matched without backtracking.
 */
#include "backends/headless/journal_text.h"

#include <utf8proc.h>

namespace tw {

namespace {
// Calls onChar(c, literal) for each character; literal is false only for an
// unescaped star. Returns false on an unknown escape.
template <class F>
bool walkEscapes(std::string_view raw, bool starEscape, F&& onChar) {
    for (std::size_t i = 0; i < raw.size(); ++i) {
        char c = raw[i];
        if (c != '\\') {
            onChar(c, c != '*');
            continue;
        }
        // A lone backslash at the end has nothing to escape and counts as an error.
        if (++i >= raw.size()) return false;
        switch (raw[i]) {
            case 'n': onChar('\n', true); break;
            case '"': onChar('"', true); break;
            case '\\': onChar('\\', true); break;
            case '*':
                // Plain texts have no wildcards, so "\*" is accepted in patterns only.
                if (!starEscape) return false;
                onChar('*', true);
                break;
            default: return false;
        }
    }
    return true;
}
}  // namespace

// A bare star is kept as an ordinary character. On false, out holds whatever was resolved before
// the bad escape.
bool unescapeText(std::string_view raw, std::string& out) {
    out.clear();
    return walkEscapes(raw, false, [&](char c, bool) { out += c; });
}

// Escapes exactly what unescapeText resolves, so the text between the quotes reads back unchanged.
std::string quoteText(std::string_view text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '\n') out += "\\n";
        else if (c == '"') out += "\\\"";
        else if (c == '\\') out += "\\\\";
        else out += c;
    }
    return out + "\"";
}

std::string printableLine(std::string_view line) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(line.size());
    const auto escape = [&](unsigned char b) {
        out += "\\x";
        out += kHex[b >> 4];
        out += kHex[b & 15];
    };
    auto* p = reinterpret_cast<const utf8proc_uint8_t*>(line.data());
    utf8proc_ssize_t left = static_cast<utf8proc_ssize_t>(line.size());
    while (left > 0) {
        utf8proc_int32_t cp = 0;
        utf8proc_ssize_t n = utf8proc_iterate(p, left, &cp);
        // A rejected byte is escaped alone and decoding resumes at the next one. A valid control
        // character has all its bytes escaped: U+0085 becomes "\xc2\x85".
        if (n <= 0 || cp < 0x20 || (cp >= 0x7F && cp <= 0x9F)) {
            if (n <= 0) n = 1;
            for (utf8proc_ssize_t k = 0; k < n; ++k) escape(p[k]);
        } else {
            out.append(reinterpret_cast<const char*>(p), static_cast<std::size_t>(n));
        }
        p += n;
        left -= n;
    }
    return out;
}

bool JournalPattern::compile(std::string_view raw) {
    // One empty run to begin with gives the callback something to append to. "a*b" ends as "a",
    // "b", and "*" as two empty runs.
    parts_.assign(1, std::string());
    return walkEscapes(raw, true, [&](char c, bool literal) {
        if (literal) parts_.back() += c;
        else parts_.emplace_back();
    });
}

// Needs an earlier compile, which leaves at least one run.
bool JournalPattern::matches(std::string_view line) const {
    if (parts_.size() == 1) return line == parts_[0];
    const std::string& first = parts_.front();
    const std::string& last = parts_.back();
    // Stops the two ends from sharing characters: "ab*ba" must not match "aba".
    if (line.size() < first.size() + last.size()) return false;
    if (line.substr(0, first.size()) != first) return false;
    if (line.substr(line.size() - last.size()) != last) return false;
    // Middle parts, leftmost first, is enough for stars-only patterns.
    std::size_t at = first.size();
    std::size_t limit = line.size() - last.size();
    for (std::size_t i = 1; i + 1 < parts_.size(); ++i) {
        // Cutting the line at limit keeps a middle run out of the characters the last run has
        // claimed.
        std::size_t found = line.substr(0, limit).find(parts_[i], at);
        if (found == std::string_view::npos) return false;
        at = found + parts_[i].size();
    }
    return true;
}

}  // namespace tw
