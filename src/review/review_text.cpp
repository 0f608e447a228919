#include "review/review_text.h"

#include <cstdio>

namespace tw::review {

std::string formatThink(std::int64_t ms) {
    if (ms < 0) ms = 0;
    const std::int64_t tenths = ms / 100, seconds = tenths / 10;
    const std::int64_t h = seconds / 3600, m = seconds / 60 % 60, s = seconds % 60;
    char text[48];
    if (h > 0)
        std::snprintf(text, sizeof text, "%lld:%02lld:%02lld.%lld", (long long)h, (long long)m, (long long)s,
                      (long long)(tenths % 10));
    else
        std::snprintf(text, sizeof text, "%lld:%02lld.%lld", (long long)m, (long long)s, (long long)(tenths % 10));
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
    return reason;
}

std::string gameTitle(const record::Game& game) { return game.white + " vs " + game.black; }

std::string gameDetail(const record::Game& game) {
    const int moves = record::moveOfPly(game.pressCount);
    // "2026-01-01 00:00:00" without its seconds.
    const std::string when = record::formatUtc(game.startedUnixMs).substr(0, 16);
    return typeName(game.type) + " " + game.control + " \u00b7 " + game.result + " " + endName(game.reason) +
           " \u00b7 " + when + " \u00b7 " + std::to_string(moves) + (moves == 1 ? " move" : " moves");
}

}  // namespace tw::review
