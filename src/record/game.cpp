#include "record/game.h"

#include <cstdio>
#include <ctime>

namespace tw::record {

namespace {

std::tm utcOf(std::int64_t unixMs) {
    std::int64_t seconds = unixMs / 1000 - (unixMs % 1000 < 0 ? 1 : 0);
    std::time_t t = static_cast<std::time_t>(seconds);
    std::tm out{};
    gmtime_r(&t, &out);
    return out;
}

}  // namespace

std::string formatUtc(std::int64_t unixMs) {
    std::tm t = utcOf(unixMs);
    char text[40];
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
