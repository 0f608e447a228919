#include "record/pgn_merge.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <optional>
#include <variant>
#include <vector>

#include "timing/time_control.h"

namespace tw::record {

namespace {

struct Tag {
    std::string name;
    std::string value;           // unescaped
    std::size_t valueBegin = 0;  // the quoted string, quotes included
    std::size_t valueEnd = 0;
};

// A main-line move: where its comment goes, or the comment that follows it.
struct MoveSpot {
    std::size_t end = 0;           // just past the move and its NAGs
    std::size_t commentBegin = 0;  // the '{' of the comment right after it; 0: none
    std::size_t commentEnd = 0;    // just past its '}'
};

struct FirstGame {
    std::vector<Tag> tags;
    std::size_t tagsEnd = 0;  // just past the last tag's ']', or where movetext starts
    bool hasTags = false;
    std::vector<MoveSpot> moves;  // each main-line move, in order
    std::size_t end = 0;          // just past the game's result, or where the next game starts
    std::size_t markerBegin = 0;  // the termination marker, when there is one
    std::string marker;           // "*", "1-0", "0-1", "1/2-1/2"; empty: none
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
                game.markerBegin = i - 1;
                game.marker = "*";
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
                    game.markerBegin = begin;
                    game.marker = std::string(symbol);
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
            MoveSpot spot;
            spot.end = at;
            std::size_t j = at;
            while (j < s.size() && isSpace(s[j])) ++j;
            if (j < s.size() && s[j] == '{') {
                const std::size_t close = s.find('}', j + 1);
                if (close != std::string_view::npos) {
                    spot.commentBegin = j;
                    spot.commentEnd = close + 1;
                }
            }
            game.moves.push_back(spot);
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

namespace {

// The comment's text without the clock commands the merge writes: the
// other commands and the text stay, spaces where one was taken closed up.
std::string withoutClockCommands(std::string_view body) {
    std::string out;
    std::size_t i = 0;
    while (i < body.size()) {
        if (body.substr(i, 6) == "[%clk " || body.substr(i, 6) == "[%emt " || body.substr(i, 6) == "[%clk\t" ||
            body.substr(i, 6) == "[%emt\t") {
            // Only a command holding a clock time goes; anything else that
            // starts so is the comment's own text and stays as written.
            std::size_t close = i + 6;
            while (close < body.size() && (body[close] == ' ' || body[close] == '\t')) ++close;
            const std::size_t value = close;
            while (close < body.size() && (std::isdigit(static_cast<unsigned char>(body[close])) ||
                                           body[close] == ':' || body[close] == '.'))
                ++close;
            const bool timed = close > value;
            while (close < body.size() && (body[close] == ' ' || body[close] == '\t')) ++close;
            if (timed && close < body.size() && body[close] == ']') {
                i = close + 1;
                while (i < body.size() && (body[i] == ' ' || body[i] == '\t')) ++i;
                continue;
            }
        }
        out += body[i++];
    }
    while (!out.empty() && (out.back() == ' ' || out.back() == '\t')) out.pop_back();
    std::size_t lead = 0;
    while (lead < out.size() && (out[lead] == ' ' || out[lead] == '\t')) ++lead;
    return out.substr(lead);
}

// The side to move first: Black when the tags' FEN says so.
int firstSide(const std::vector<Tag>& tags) {
    for (const Tag& tag : tags) {
        if (tag.name != "FEN") continue;
        const std::size_t space = tag.value.find(' ');
        if (space != std::string::npos && space + 1 < tag.value.size() && tag.value[space + 1] == 'b') return 2;
    }
    return 1;
}

// Where a line may break: a space outside a [%...] command, not before a
// character that would open an escape, a tag or a comment to the line's end,
// and not after a ';' comment's start. The state is whether a line starts
// inside a brace comment.
struct LineState {
    bool inComment = false;
};

// The line at [begin, end) (no line end) broken at spaces so that each part
// has at most `width` characters where it can; `state` is the comment state
// at its start and is carried to its end.
std::string wrapLine(std::string_view line, LineState& state, std::string_view eol, std::size_t width) {
    std::vector<std::size_t> breaks;  // candidate spaces
    bool inCommand = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (state.inComment) {
            if (c == '}') state.inComment = false;
            else if (c == '[' && i + 1 < line.size() && line[i + 1] == '%') inCommand = true;
            else if (c == ']') inCommand = false;
        } else if (c == '{') {
            state.inComment = true;
        } else if (c == ';') {
            break;  // the rest of the line is a comment: nothing after here may move
        }
        if (c == ' ' && !inCommand && i > 0 && i + 1 < line.size()) {
            // A line starting with '[' reads as a tag to some readers (chess.js),
            // even inside a comment.
            const char next = line[i + 1];
            if (next != '%' && next != '[' && next != ' ' && next != ';') breaks.push_back(i);
        }
    }
    // Whatever is left of the line after a ';' sets no state: it ends here.
    std::string out;
    std::size_t from = 0;
    std::size_t k = 0;
    while (line.size() - from > width) {
        std::size_t chosen = std::string_view::npos;
        for (; k < breaks.size() && breaks[k] - from <= width; ++k) chosen = breaks[k];
        if (chosen == std::string_view::npos) {
            if (k >= breaks.size()) break;  // one long word: left as it is
            chosen = breaks[k++];
        }
        out.append(line.substr(from, chosen - from));
        out.append(eol);
        from = chosen + 1;
    }
    out.append(line.substr(from));
    return out;
}

// The time control in PGN's TimeControl grammar when it says it exactly
// ("300", "180+2", "40/5400:1800", "*60"); else "?".
std::string standardOf(std::string_view controlText) {
    const timing::ParseResult parsed = timing::parseTimeControl(controlText);
    const auto* control = std::get_if<timing::TimeControl>(&parsed);
    if (!control || control->overtime.kind != timing::OvertimeKind::None || control->stages.empty()) return "?";
    auto seconds = [](timing::Micros us) -> std::optional<std::string> {
        if (us % timing::kMicrosPerSecond != 0) return std::nullopt;
        return std::to_string(us / timing::kMicrosPerSecond);
    };
    if (control->hourglass) {
        std::optional<std::string> s = seconds(control->stages.front().time);
        return s ? "*" + *s : "?";
    }
    std::string out;
    for (const timing::Stage& stage : control->stages) {
        std::optional<std::string> time = seconds(stage.time);
        if (!time) return "?";
        std::string field;
        if (stage.addition == timing::Addition::Fischer) {
            std::optional<std::string> inc = seconds(stage.additionTime);
            if (stage.moves > 0 || !inc) return "?";  // "N/S+I" is not PGN's
            field = *time + "+" + *inc;
        } else if (stage.addition != timing::Addition::None) {
            return "?";  // delays have no PGN form
        } else {
            field = stage.moves > 0 ? std::to_string(stage.moves) + "/" + *time : *time;
        }
        out += (out.empty() ? "" : ":") + field;
    }
    return out;
}

}  // namespace

std::string pgnTimeControl(std::string_view controlText) { return standardOf(controlText); }

PgnMerge mergeClockIntoPgn(std::string_view pgn, const Game& game, bool force) {
    PgnMerge out;
    const std::vector<Press> moves = movesOf(game);
    out.recordedPresses = static_cast<int>(moves.size());
    FirstGame first = readFirstGame(pgn);
    if (!first.error.empty()) {
        out.status = PgnMerge::Status::Unreadable;
        out.error = first.error;
        return out;
    }
    out.fileMoves = static_cast<int>(first.moves.size());
    // Each move takes the record's next press of the side that made it.
    const int startSide = firstSide(first.tags);
    std::array<std::vector<const Press*>, 2> bySide;
    for (const Press& p : moves)
        if (p.side == 1 || p.side == 2) bySide[std::size_t(p.side - 1)].push_back(&p);
    std::array<int, 2> fileBySide{0, 0};
    for (std::size_t m = 0; m < first.moves.size(); ++m) ++fileBySide[(std::size_t(startSide - 1) + m) % 2];
    if (out.fileMoves != out.recordedPresses || fileBySide[0] != int(bySide[0].size()) ||
        fileBySide[1] != int(bySide[1].size())) {
        out.status = PgnMerge::Status::CountMismatch;
        if (out.fileMoves == out.recordedPresses)
            out.error = "the file has " + std::to_string(fileBySide[0]) + " White and " +
                        std::to_string(fileBySide[1]) + " Black moves, the record " +
                        std::to_string(bySide[0].size()) + " and " + std::to_string(bySide[1].size());
        if (!force) return out;
    }

    const bool crlf = [&] {
        const std::size_t newline = pgn.find('\n');
        return newline != std::string_view::npos && newline > 0 && pgn[newline - 1] == '\r';
    }();
    const std::string_view eol = crlf ? "\r\n" : "\n";

    // Tags: empty or unknown values replaced in place, missing ones added.
    // TimeControl in PGN's grammar; a control it cannot say goes in our own tag.
    const std::string standard = standardOf(game.control);
    // A result the record knows goes where the file has none ("*"), never over another.
    const bool decided = game.result == "1-0" || game.result == "0-1" || game.result == "1/2-1/2";
    std::string fileResult = first.marker;
    for (const Tag& tag : first.tags)
        if (tag.name == "Result") fileResult = tag.value;
    const bool writeResult = decided && (fileResult.empty() || fileResult == "*" || fileResult == "?");
    if (decided && !writeResult && fileResult != game.result)
        out.warnings.push_back("the file's result " + fileResult + " is not the record's " + game.result +
                               "; the file's is kept");
    const std::array<std::pair<const char*, std::string>, 6> fill{{
        {"Date", formatPgnDate(game.startedUnixMs)},
        {"White", game.white},
        {"Black", game.black},
        {"TimeControl", game.control.empty() ? std::string() : standard},
        {kOwnTimeControlTag, standard == "?" ? game.control : std::string()},
        {"Result", writeResult ? game.result : std::string()},
    }};
    for (const Tag& tag : first.tags)
        if (tag.name == "TimeControl" && !isUnknown(tag.value) && !game.control.empty() &&
            (standard == "?" ? tag.value != "-" : tag.value != standard))
            out.warnings.push_back("the file's TimeControl \"" + tag.value + "\" is not the record's \"" +
                                   game.control + "\"");
    std::vector<std::pair<std::size_t, const Tag*>> replaced;  // in file order
    std::string added;
    for (const auto& [name, value] : fill) {
        if (value.empty()) continue;
        const Tag* found = nullptr;
        for (const Tag& tag : first.tags)
            if (tag.name == name) found = &tag;
        if (found && !isUnknown(found->value) && !(name == std::string_view("Result") && found->value == "*"))
            continue;
        if (found) replaced.emplace_back(found->valueBegin, found);
        else
            added += (first.hasTags ? std::string(eol) + "[" : std::string("[")) + name + " " + quoteTagValue(value) +
                     "]" + (first.hasTags ? std::string() : std::string(eol));
    }
    std::sort(replaced.begin(), replaced.end());
    auto fillFor = [&](const Tag* tag) {
        for (const auto& [name, value] : fill)
            if (tag->name == name) return quoteTagValue(value);
        return std::string();
    };

    std::string text;
    text.reserve(pgn.size() + added.size() + first.moves.size() * 36);
    std::size_t at = 0;
    for (const auto& [begin, tag] : replaced) {
        text.append(pgn.substr(at, begin - at));
        text += fillFor(tag);
        at = tag->valueEnd;
    }
    text.append(pgn.substr(at, first.tagsEnd - at));
    at = first.tagsEnd;
    text += added;
    if (!first.hasTags && !added.empty()) text += eol;
    const std::size_t movetextBegin = text.size();

    std::vector<std::size_t> touched;  // output offsets of what the merge wrote into movetext
    std::array<std::size_t, 2> taken{0, 0};
    for (std::size_t m = 0; m < first.moves.size(); ++m) {
        const std::size_t side = (std::size_t(startSide - 1) + m) % 2;
        if (taken[side] >= bySide[side].size()) continue;  // forced: past the record's last press of that side
        const Press& press = *bySide[side][taken[side]++];
        const MoveSpot& spot = first.moves[m];
        const std::string commands = "[%clk " + formatClockTime(press.clockMs) + "] [%emt " +
                                     formatClockTime(press.usedMs) + "]";
        if (spot.commentBegin != 0) {
            // One comment per move: the clock joins the one already there.
            text.append(pgn.substr(at, spot.commentBegin - at));
            touched.push_back(text.size());
            const std::string rest =
                withoutClockCommands(pgn.substr(spot.commentBegin + 1, spot.commentEnd - spot.commentBegin - 2));
            text += "{" + commands + (rest.empty() ? "" : " " + rest) + "}";
            at = spot.commentEnd;
        } else {
            text.append(pgn.substr(at, spot.end - at));
            touched.push_back(text.size());
            text += " {" + commands + "}";
            at = spot.end;
        }
    }
    if (writeResult && first.marker == "*") {
        text.append(pgn.substr(at, first.markerBegin - at));
        text += game.result;
        at = first.markerBegin + 1;
    }
    text.append(pgn.substr(at));

    // Lines the merge wrote into are wrapped as PGN's export format wraps them.
    std::string& wrapped = out.text;
    wrapped.reserve(text.size() + text.size() / 64);
    wrapped.append(text, 0, movetextBegin);
    LineState state;
    std::size_t t = 0;
    for (std::size_t lineBegin = movetextBegin; lineBegin < text.size();) {
        std::size_t newline = text.find('\n', lineBegin);
        const std::size_t next = newline == std::string::npos ? text.size() : newline + 1;
        std::size_t lineEnd = newline == std::string::npos ? text.size() : newline;
        if (lineEnd > lineBegin && text[lineEnd - 1] == '\r') --lineEnd;
        bool touches = false;
        while (t < touched.size() && touched[t] < next) {
            touches = touches || touched[t] >= lineBegin;
            ++t;
        }
        const std::string_view line(text.data() + lineBegin, lineEnd - lineBegin);
        const bool escape = !line.empty() && line.front() == '%' && !state.inComment;
        if (touches && !escape && line.size() > kLineWidth) {
            wrapped += wrapLine(line, state, eol, kLineWidth);
        } else {
            wrapped.append(line);
            // Carry the comment state over the line as it stands.
            if (!escape)
                for (char c : line) {
                    if (state.inComment) state.inComment = c != '}';
                    else if (c == '{') state.inComment = true;
                    else if (c == ';') break;
                }
        }
        wrapped.append(text, lineEnd, next - lineEnd);
        lineBegin = next;
    }
    return out;
}

}  // namespace tw::record
