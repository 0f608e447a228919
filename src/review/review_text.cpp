/*
 * Turns the values of a recorded game into short display texts. gameDetail joins the type,
 * control, result, ending, date and move count into one line, using the smaller functions here,
 * while entryNotes walks the presses and words only corrections and flag falls. Nothing is kept
 * between calls. A type or reason that the lookups do not know is shown as its raw code.
 */
#include "review/review_text.h"

#include <cstdio>
#include <ctime>
#include <string_view>

#include "game/control_description.h"

namespace tw::review {

std::string formatThink(std::int64_t ms) {
    if (ms < 0) ms = 0;
    // Integer division cuts and never rounds up: 4990 ms is 49 tenths and 4 whole seconds, shown
    // as "0:04.9".
    const std::int64_t tenths = ms / 100, seconds = tenths / 10;
    // Minutes are taken modulo 60 because hours are written apart: 3,900,000 ms is 65 minutes, so
    // h is 1 and m is 5.
    const std::int64_t h = seconds / 3600, m = seconds / 60 % 60, s = seconds % 60;
    char text[48];
    if (h > 0)
        std::snprintf(text, sizeof text, "%lld:%02lld:%02lld.%lld", (long long)h, (long long)m, (long long)s,
                      (long long)(tenths % 10));
    else std::snprintf(text, sizeof text, "%lld:%02lld.%lld", (long long)m, (long long)s, (long long)(tenths % 10));
    return text;
}

std::string typeName(const std::string& type) {
    if (type == "same") return "Same time";
    if (type == "each") return "Each move";
    if (type == "tournament") return "Tournament";
    return type;
}

std::string endName(const std::string& reason) {
    if (reason == "flag") return "on time";
    if (reason == "timeup") return "time up";
    if (reason == "restart") return "restarted";
    if (reason == "quit") return "left";
    if (reason == "closed") return "app closed";
    if (reason == "interrupted") return "interrupted";
    if (reason == "playing") return "in play";
    if (reason == "agreement") return "by agreement";
    if (reason == "arbiter") return "by the arbiter";
    if (reason == "resignation") return "by resignation";
    if (reason == "checkmate") return "by checkmate";
    if (reason == "stalemate") return "by stalemate";
    return reason;
}

std::string formatLocalMinute(std::int64_t unixMs) {
    // Division truncates toward zero, so a negative time with a remainder needs one second less to
    // round down: -1 ms gives 0 - 1 = -1, while -1000 ms gives -1 with no adjustment.
    std::time_t t = static_cast<std::time_t>(unixMs / 1000 - (unixMs % 1000 < 0 ? 1 : 0));
    std::tm local{};
    localtime_r(&t, &local);
    char text[40];
    // tm_year counts from 1900 and tm_mon from 0, hence the additions.
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d", local.tm_year + 1900, local.tm_mon + 1,
                  local.tm_mday, local.tm_hour, local.tm_min);
    return text;
}

std::string entryNotes(const record::Game& game) {
    std::string out;
    // The separator goes before every note but the first, so a single note stands without one.
    auto add = [&out](const std::string& note) { out += (out.empty() ? "" : " \u00b7 ") + note; };
    for (const record::Press& p : game.presses) {
        const char* colour = p.side == 1 ? "White" : "Black";
        const std::string& name = p.side == 1 ? game.white : game.black;
        if (p.kind == record::EntryKind::Correction) {
            // A correction is placed by the ply after its own, the move about to be played, while
            // a flag fall below uses its own ply.
            std::string note = "Move " + std::to_string(record::moveOfPly(p.ply + 1)) + ": " + colour + "'s";
            if (p.clockBeforeMs != p.clockMs)
                note += " clock set " + formatThink(p.clockBeforeMs) + " \u2192 " + formatThink(p.clockMs) +
                        (p.movesBefore != p.movesAfter ? "," : "");
            // The clock part above ends with a comma only when this part follows, so either change
            // can also stand alone.
            if (p.movesBefore != p.movesAfter)
                note += " moves " + std::to_string(p.movesBefore) + " \u2192 " + std::to_string(p.movesAfter);
            add(note);
        } else if (p.kind == record::EntryKind::Flag) {
            add(name + "'s flag fell on move " + std::to_string(record::moveOfPly(p.ply)) + " after " +
                formatThink(p.usedMs));
        }
    }
    return out;
}

std::string gameTitle(const record::Game& game) { return game.white + " vs " + game.black; }

std::string gameDetail(const record::Game& game) {
    const int moves = record::moveOfPly(game.pressCount);
    const std::string when = formatLocalMinute(game.startedUnixMs);
    // As the menu writes it; an each-move game's budget is a move's already.
    std::string control = controlCaption(game.control);
    // The suffix is cut only from a longer text, so the control never becomes empty: "30 a move"
    // would leave "30".
    if (constexpr std::string_view perMove = " a move";
        game.type == "each" && control.size() > perMove.size() && control.ends_with(perMove))
        control.resize(control.size() - perMove.size());
    return typeName(game.type) + " " + control + " \u00b7 " + game.result + " " + endName(game.reason) + " \u00b7 " +
           when + " \u00b7 " + std::to_string(moves) + (moves == 1 ? " move" : " moves");
}

}  // namespace tw::review
