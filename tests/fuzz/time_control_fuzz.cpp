// The time-control text: parse never crashes, and a parsed control formats
// to a text that parses back to the same control and the same text, and
// its text with units parses back to the same control.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "timing/time_control.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tw::timing;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    ParseResult parsed = parseTimeControl(text);
    if (const auto* error = std::get_if<ParseError>(&parsed)) {
        if (error->position > text.size()) std::abort();
        (void)error->message();
        return 0;
    }
    const TimeControl& control = std::get<TimeControl>(parsed);
    const std::string formatted = formatTimeControl(control);
    ParseResult again = parseTimeControl(formatted);
    const auto* back = std::get_if<TimeControl>(&again);
    if (!back || !(*back == control) || formatTimeControl(*back) != formatted) {
        std::fprintf(stderr, "round trip broke: %.*s -> %s\n", int(size), text.data(), formatted.c_str());
        std::abort();
    }
    const std::string withUnits = formatTimeControl(control, TimeUnits::Suffixed);
    ParseResult unitsBack = parseTimeControl(withUnits);
    if (const auto* u = std::get_if<TimeControl>(&unitsBack); !u || !(*u == control)) {
        std::fprintf(stderr, "round trip with units broke: %.*s -> %s\n", int(size), text.data(), withUnits.c_str());
        std::abort();
    }
    for (int move : {1, 2, 40, 41, 1000}) (void)stageForMove(control, move);
    return 0;
}
