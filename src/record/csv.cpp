/*
 * Writes a game as CSV, one row per press, and reads such text back. csvField() quotes and guards
 * single values, and readCsv() undoes both while splitting any CSV text into rows. gameFromCsv()
 * then accepts only the exact header and 19 columns per row, and gives nothing at all if one
 * number or entry name fails to parse.
 */
#include "record/csv.h"

#include <charconv>

namespace tw::record {

namespace {

// Compared as a whole when reading. A changed column also means changing the order in gameToCsv()
// and the indices and the count of 19 in gameFromCsv().
constexpr const char* kHeader =
    "game,started_utc,type,control,white,black,ply,move,side,player,used_ms,clock_ms,added_ms,entry,periods,"
    "moves_left,clock_before_ms,moves_before,moves_after";

// Spreadsheets may run text with such a start as a formula. The apostrophe is listed too, so a
// text that really begins with one gets a second and survives readCsv() removing one.
bool startsLikeAFormula(std::string_view text) {
    if (text.empty()) return false;
    const char c = text.front();
    return c == '=' || c == '+' || c == '-' || c == '@' || c == '\t' || c == '\r' || c == '\'';
}

template <typename Int>
bool toInt(const std::string& text, Int& out) {
    // The whole text must be the number: "12x", "", " 5" and values too large for Int all fail.
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

}  // namespace

std::string csvField(std::string_view text) {
    const bool guard = startsLikeAFormula(text);
    if (!guard && text.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(text);
    // The guard goes inside the quotes: =A1 becomes "'=A1", while a"b becomes "a""b" without one.
    std::string out = guard ? "\"'" : "\"";
    for (char c : text) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}

std::string gameToCsv(const Game& game) {
    std::string out = std::string(kHeader) + "\r\n";
    // The game's columns are the same on every row.
    std::string prefix = std::to_string(game.id) + "," + csvField(formatUtc(game.startedUnixMs)) + "," +
                         csvField(game.type) + "," + csvField(game.control) + "," + csvField(game.white) + "," +
                         csvField(game.black) + ",";
    for (const Press& press : game.presses) {
        // A side other than 1 or 2 gets an empty player. The conditional yields a temporary, which
        // the const reference keeps alive for this pass.
        const std::string& player = press.side == 1 ? game.white : press.side == 2 ? game.black : std::string();
        out += prefix;
        // Numbers bypass csvField(), so -5 stays bare and toInt() can read it. The kind name is
        // not quoted either, so it must hold no comma, quote or line break.
        out += std::to_string(press.ply) + "," + std::to_string(moveOfPly(press.ply)) + "," +
               std::to_string(press.side) + "," + csvField(player) + "," + std::to_string(press.usedMs) + "," +
               std::to_string(press.clockMs) + "," + std::to_string(press.addedMs) + "," + kindName(press.kind) +
               "," + std::to_string(press.periods) + "," + std::to_string(press.movesLeft) + "," +
               std::to_string(press.clockBeforeMs) + "," + std::to_string(press.movesBefore) + "," +
               std::to_string(press.movesAfter) + "\r\n";
    }
    return out;
}

std::optional<std::vector<std::vector<std::string>>> readCsv(std::string_view text) {
    std::vector<std::vector<std::string>> rows;
    std::vector<std::string> row;
    std::string field;
    bool quoted = false;
    std::size_t i = 0;
    auto endField = [&] {
        // Only a quoted field can carry the guard: a bare one never begins with "'".
        if (quoted && field.size() >= 1 && field.front() == '\'') field.erase(0, 1);
        row.push_back(std::move(field));
        field.clear();
        quoted = false;
    };
    while (i < text.size()) {
        char c = text[i];
        // A quote opens a quoted field only at its start; in the middle of a bare field, as in
        // a"b, it is an ordinary character. The quoted flag also tells a finished "" from a field
        // not yet begun.
        if (field.empty() && !quoted && c == '"') {
            quoted = true;
            ++i;
            for (;;) {
                if (i >= text.size()) return std::nullopt;  // never closed
                if (text[i] == '"') {
                    if (i + 1 < text.size() && text[i + 1] == '"') {
                        field += '"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                field += text[i++];
            }
            // After the closing quote only a separator, a line end or the end of the text may
            // follow, so "a"b is refused.
            if (i < text.size() && text[i] != ',' && text[i] != '\r' && text[i] != '\n') return std::nullopt;
            continue;
        }
        if (c == ',') {
            endField();
            ++i;
        } else if (c == '\r' || c == '\n') {
            endField();
            rows.push_back(std::move(row));
            row.clear();
            // CR LF counts as one line end; a lone CR or LF is accepted too.
            i += (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ? 2 : 1;
        } else {
            if (quoted) return std::nullopt;
            field += c;
            ++i;
        }
    }
    // Takes in a last row without a line end. After a final line end nothing is pending, so no
    // empty row is added.
    if (!field.empty() || quoted || !row.empty()) {
        endField();
        rows.push_back(std::move(row));
    }
    return rows;
}

std::optional<Game> gameFromCsv(std::string_view text) {
    std::optional<std::vector<std::vector<std::string>>> rows = readCsv(text);
    if (!rows || rows->empty()) return std::nullopt;
    std::string header;
    for (const std::string& name : rows->front()) header += (header.empty() ? "" : ",") + name;
    if (header != kHeader) return std::nullopt;
    Game game;
    game.result = "*";
    for (std::size_t r = 1; r < rows->size(); ++r) {
        const std::vector<std::string>& f = (*rows)[r];
        if (f.size() != 19) return std::nullopt;
        // The game's columns repeat on each row, so they are taken from the first one only.
        if (r == 1) {
            if (!toInt(f[0], game.id)) return std::nullopt;
            game.type = f[2];
            game.control = f[3];
            game.white = f[4];
            game.black = f[5];
        }
        Press p;
        // Parsed to check that the column is a number, then dropped.
        int move = 0;
        if (!toInt(f[6], p.ply) || !toInt(f[7], move) || !toInt(f[8], p.side) || !toInt(f[10], p.usedMs) ||
            !toInt(f[11], p.clockMs) || !toInt(f[12], p.addedMs) || !kindFromName(f[13], p.kind) ||
            !toInt(f[14], p.periods) || !toInt(f[15], p.movesLeft) || !toInt(f[16], p.clockBeforeMs) ||
            !toInt(f[17], p.movesBefore) || !toInt(f[18], p.movesAfter))
            return std::nullopt;
        game.presses.push_back(p);
    }
    // Must come after the loop, since movesOf() works on the game with its presses filled in.
    game.pressCount = int(movesOf(game).size());
    return game;
}

}  // namespace tw::record
