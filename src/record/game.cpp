/*
 * Maps entry kinds to names and back, turns a clock's press record into an entry, and formats UTC
 * times. kindFromName searches through kindName, so the spellings live in one place, and both
 * formatters share utcOf.
 */
#include "record/game.h"

#include <cstdio>
#include <ctime>

namespace tw::record {

namespace {

std::tm utcOf(std::int64_t unixMs) {
    // Floors rather than truncates, so times before 1970 land in the right second: -1 ms gives 0 -
    // 1 = -1, which is 23:59:59 on 1969-12-31.
    std::int64_t seconds = unixMs / 1000 - (unixMs % 1000 < 0 ? 1 : 0);
    std::time_t t = static_cast<std::time_t>(seconds);
    std::tm out{};
    gmtime_r(&t, &out);
    return out;
}

}  // namespace

const char* kindName(EntryKind kind) {
    switch (kind) {
        case EntryKind::Flag: return "flag";
        case EntryKind::Correction: return "correction";
        case EntryKind::Move: break;
    }
    return "move";
}

// Matches exactly, case included; kind is left untouched when nothing matches.
bool kindFromName(std::string_view name, EntryKind& kind) {
    for (EntryKind k : {EntryKind::Move, EntryKind::Flag, EntryKind::Correction})
        if (name == kindName(k)) {
            kind = k;
            return true;
        }
    return false;
}

// The before and after fields meant for corrections keep their zero defaults.
Press pressFromClock(const timing::PressRecord& record, int ply, EntryKind kind) {
    Press p;
    p.side = record.side;
    p.ply = ply;
    p.kind = kind;
    p.usedMs = record.used / timing::kMicrosPerMs;
    p.clockMs = record.shownAfter / timing::kMicrosPerMs;
    p.addedMs = record.added / timing::kMicrosPerMs;
    p.periods = record.periods;
    p.movesLeft = record.blockMovesLeft;
    return p;
}

std::vector<Press> movesOf(const Game& game) {
    std::vector<Press> out;
    for (const Press& p : game.presses)
        if (p.kind == EntryKind::Move) out.push_back(p);
    return out;
}

std::string formatUtc(std::int64_t unixMs) {
    std::tm t = utcOf(unixMs);
    char text[40];
    // tm_year counts from 1900 and tm_mon from 0: 126 and 11 print as 2026-12.
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday,
                  t.tm_hour, t.tm_min, t.tm_sec);
    return text;
}

std::string formatPgnDate(std::int64_t unixMs) {
    std::tm t = utcOf(unixMs);
    char text[32];
    std::snprintf(text, sizeof text, "%04d.%02d.%02d", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday);
    return text;
}

}  // namespace tw::record
