#include "record/pgn_merge.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <optional>
#include <vector>

namespace tw::record {

namespace {

struct Tag {
    std::string name;
    std::string value;              // unescaped
    std::size_t valueBegin = 0;     // the quoted string, quotes included
    std::size_t valueEnd = 0;
};

struct FirstGame {
    std::vector<Tag> tags;
    std::size_t tagsEnd = 0;                  // just past the last tag's ']', or where movetext starts
    bool hasTags = false;
    std::vector<std::size_t> moveEnds;        // where each main-line move's comment goes
    std::size_t end = 0;                      // just past the game's result, or where the next game starts
    std::string error;
};

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
// PGN's symbol characters: letters, digits and "_+#=:-/".
bool isSymbolChar(char c) {
    return isLetter(c) || isDigit(c) || c == '_' || c == '+' || c == '#' || c == '=' || c == ':' || c == '-' ||
           c == '/';
}
bool atLineStart(std::string_view s, std::size_t i) { return i == 0 || s[i - 1] == '\n'; }

std::size_t skipLine(std::string_view s, std::size_t i) {
    std::size_t newline = s.find('\n', i);
    return newline == std::string_view::npos ? s.size() : newline + 1;
}

std::size_t skipSpaceAndEscapes(std::string_view s, std::size_t i) {
    while (i < s.size()) {
        if (isSpace(s[i])) ++i;
        else if (s[i] == '%' && atLineStart(s, i)) i = skipLine(s, i);
        else break;
    }
    return i;
}

// One "[Name "value"]" at s[i] == '['; the index past it, or nullopt.
std::optional<std::size_t> readTag(std::string_view s, std::size_t i, Tag& tag) {
    ++i;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
    std::size_t nameBegin = i;
    while (i < s.size() && isSymbolChar(s[i])) ++i;
    if (i == nameBegin) return std::nullopt;
    tag.name = std::string(s.substr(nameBegin, i - nameBegin));
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
    if (i >= s.size() || s[i] != '"') return std::nullopt;
    tag.valueBegin = i++;
    tag.value.clear();
    for (; i < s.size() && s[i] != '"'; ++i) {
        if (s[i] == '\n') return std::nullopt;
        if (s[i] == '\\' && i + 1 < s.size()) ++i;
        tag.value += s[i];
    }
    if (i >= s.size()) return std::nullopt;
    tag.valueEnd = ++i;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
    if (i >= s.size() || s[i] != ']') return std::nullopt;
    return i + 1;
}

FirstGame readFirstGame(std::string_view s) {
    FirstGame game;
    // A byte-order mark, as some Windows editors write, is not movetext.
    std::size_t i = skipSpaceAndEscapes(s, s.substr(0, 3) == "\xEF\xBB\xBF" ? 3 : 0);
    game.tagsEnd = i;
    while (i < s.size() && s[i] == '[') {
        Tag tag;
        std::optional<std::size_t> next = readTag(s, i, tag);
        if (!next) {
            game.error = "a malformed tag at byte " + std::to_string(i + 1);
            return game;
        }
        game.tags.push_back(std::move(tag));
        game.hasTags = true;
        game.tagsEnd = *next;
        i = skipSpaceAndEscapes(s, *next);
    }

    int depth = 0;
    while (i < s.size()) {
        char c = s[i];
        if (isSpace(c) || c == '.') {
            ++i;
        } else if (c == '{') {
            // PGN comments do not nest: the first '}' closes.
            std::size_t close = s.find('}', i + 1);
            if (close == std::string_view::npos) {
                game.error = "a comment opened at byte " + std::to_string(i + 1) + " is never closed";
                return game;
            }
            i = close + 1;
        } else if (c == ';') {
            i = skipLine(s, i);
        } else if (c == '%' && atLineStart(s, i)) {
            i = skipLine(s, i);
        } else if (c == '(') {
            ++depth;
            ++i;
        } else if (c == ')') {
            if (--depth < 0) {
                game.error = "a ')' at byte " + std::to_string(i + 1) + " closes no variation";
                return game;
            }
            ++i;
        } else if (c == '$') {
            for (++i; i < s.size() && isDigit(s[i]);) ++i;
        } else if (c == '*') {
            ++i;
            if (depth == 0) {
                game.end = i;
                return game;
            }
        } else if (c == '[' && depth == 0 && atLineStart(s, i)) {
            break;  // the next game's tags: this one had no result
        } else if (isSymbolChar(c)) {
            std::size_t begin = i;
            bool digitsOnly = true;
            for (; i < s.size() && isSymbolChar(s[i]); ++i) digitsOnly = digitsOnly && isDigit(s[i]);
            std::string_view symbol = s.substr(begin, i - begin);
            if (digitsOnly) continue;  // a move number; its dots are skipped above
            if (symbol == "1-0" || symbol == "0-1" || symbol == "1/2-1/2") {
                if (depth == 0) {
                    game.end = i;
                    return game;
                }
                continue;
            }
            while (i < s.size() && (s[i] == '!' || s[i] == '?')) ++i;
            if (depth > 0) continue;
            // The comment goes after the move's NAGs, which belong to the move.
            std::size_t at = i;
            for (;;) {
                std::size_t j = at;
                while (j < s.size() && isSpace(s[j])) ++j;
                if (j + 1 < s.size() && s[j] == '$' && isDigit(s[j + 1])) {
                    for (++j; j < s.size() && isDigit(s[j]);) ++j;
                    at = j;
                } else {
                    break;
                }
            }
            game.moveEnds.push_back(at);
        } else {
            ++i;  // a character PGN reserves or does not know: left as it is
        }
    }
    if (depth != 0) {
        game.error = "a variation is never closed";
        return game;
    }
    game.end = i;
    return game;
}

std::string quoteTagValue(std::string_view value) {
    std::string out = "\"";
    for (char c : value) {
        if (c == '"' || c == '\\') out += '\\';
        out += (c == '\n' || c == '\r' || c == '\t') ? ' ' : c;
    }
    return out + "\"";
}

bool isUnknown(const std::string& value) { return value.empty() || value == "?" || value == "????.??.??"; }

}  // namespace

std::string formatClockTime(std::int64_t ms) {
    std::int64_t seconds = ms > 0 ? ms / 1000 : 0;
    char text[40];
    std::snprintf(text, sizeof text, "%lld:%02d:%02d", static_cast<long long>(seconds / 3600),
                  static_cast<int>(seconds / 60 % 60), static_cast<int>(seconds % 60));
    return text;
}

PgnMerge mergeClockIntoPgn(std::string_view pgn, const Game& game, bool force) {
    PgnMerge out;
    out.recordedPresses = static_cast<int>(game.presses.size());
    FirstGame first = readFirstGame(pgn);
    if (!first.error.empty()) {
        out.status = PgnMerge::Status::Unreadable;
        out.error = first.error;
        return out;
    }
    out.fileMoves = static_cast<int>(first.moveEnds.size());
    if (out.fileMoves != out.recordedPresses) {
        out.status = PgnMerge::Status::CountMismatch;
        if (!force) return out;
    }

    // Tags: empty or unknown values replaced in place, missing ones added.
    const std::array<std::pair<const char*, std::string>, 4> fill{{
        {"Date", formatPgnDate(game.startedUnixMs)},
        {"White", game.white},
        {"Black", game.black},
        {"TimeControl", game.control},
    }};
    std::vector<std::pair<std::size_t, const Tag*>> replaced;  // in file order
    std::string added;
    for (const auto& [name, value] : fill) {
        if (value.empty()) continue;
        const Tag* found = nullptr;
        for (const Tag& tag : first.tags)
            if (tag.name == name) found = &tag;
        if (found && !isUnknown(found->value)) continue;
        if (found) replaced.emplace_back(found->valueBegin, found);
        else added += std::string(first.hasTags ? "\n[" : "[") + name + " " + quoteTagValue(value) + "]" +
                      (first.hasTags ? "" : "\n");
    }
    std::sort(replaced.begin(), replaced.end());
    auto fillFor = [&](const Tag* tag) {
        for (const auto& [name, value] : fill)
            if (tag->name == name) return quoteTagValue(value);
        return std::string();
    };

    std::string& text = out.text;
    text.reserve(pgn.size() + added.size() + first.moveEnds.size() * 36);
    std::size_t at = 0;
    for (const auto& [begin, tag] : replaced) {
        text.append(pgn.substr(at, begin - at));
        text += fillFor(tag);
        at = tag->valueEnd;
    }
    text.append(pgn.substr(at, first.tagsEnd - at));
    at = first.tagsEnd;
    text += added;
    if (!first.hasTags && !added.empty()) text += "\n";

    std::size_t count = std::min(first.moveEnds.size(), game.presses.size());
    for (std::size_t m = 0; m < count; ++m) {
        text.append(pgn.substr(at, first.moveEnds[m] - at));
        at = first.moveEnds[m];
        const Press& press = game.presses[m];
        text += " {[%clk " + formatClockTime(press.clockMs) + "] [%emt " + formatClockTime(press.usedMs) + "]}";
    }
    text.append(pgn.substr(at));
    return out;
}

}  // namespace tw::record
