#include "game/control_description.h"

#include "timing/clock_text.h"

namespace tw {

using timing::Micros;

namespace {
// "90 min", "30 s", "1 min 30 s", "2 h", "1 h 30 min".
std::string span(Micros us) {
    long long s = us / timing::kMicrosPerSecond;
    if (s < 60) return std::to_string(s) + " s";
    std::string out;
    if (s >= 7200 && s % 3600 == 0) return std::to_string(s / 3600) + " h";
    if (s % 60 == 0) return std::to_string(s / 60) + " min";
    return std::to_string(s / 60) + " min " + std::to_string(s % 60) + " s";
}

std::string stageText(const timing::Stage& st) {
    std::string out = st.moves > 0 ? std::to_string(st.moves) + " moves in " + span(st.time) : span(st.time);
    switch (st.addition) {
        case timing::Addition::Fischer: out += " + " + span(st.additionTime); break;
        case timing::Addition::SimpleDelay: out += ", delay " + span(st.additionTime); break;
        case timing::Addition::Bronstein: out += ", Bronstein " + span(st.additionTime); break;
        case timing::Addition::None: break;
    }
    return out;
}

void join(std::string& line, const std::string& part) {
    if (part.empty()) return;
    if (!line.empty()) line += "  ·  ";
    line += part;
}
}  // namespace

std::string describeControl(const timing::TimeControl& c) {
    if (c.hourglass && !c.stages.empty()) return "Hourglass " + span(c.stages.front().time);
    std::string out;
    for (std::size_t i = 0; i < c.stages.size(); ++i) out += (i ? ", then " : "") + stageText(c.stages[i]);
    if (c.stages.size() > 1 && c.stages.back().moves > 0) out += ", repeated";
    switch (c.overtime.kind) {
        case timing::OvertimeKind::Byoyomi:
            out += " + " + std::to_string(c.overtime.count) + " × " + span(c.overtime.period) + " byo-yomi";
            break;
        case timing::OvertimeKind::Canadian:
            out += " + " + std::to_string(c.overtime.count) + " moves in " + span(c.overtime.period);
            break;
        case timing::OvertimeKind::None: break;
    }
    return out;
}

std::optional<std::string> minutesReading(std::string_view text) {
    // Units written anywhere mean the player chose them.
    if (text.find_first_of("hms") != std::string_view::npos) return std::nullopt;
    const timing::ParseResult r = timing::parseTimeControl(text);
    const auto* c = std::get_if<timing::TimeControl>(&r);
    if (!c || c->stages.empty()) return std::nullopt;
    const Micros main = c->stages.front().time;
    if (main <= 0 || main >= 60 * timing::kMicrosPerSecond) return std::nullopt;
    timing::TimeControl minutes = *c;
    for (timing::Stage& st : minutes.stages) st.time *= 60;
    const std::string reading = timing::formatTimeControl(minutes, timing::TimeUnits::Suffixed);
    // Read so, it may be over the limit for a side.
    if (!std::holds_alternative<timing::TimeControl>(timing::parseTimeControl(reading))) return std::nullopt;
    return reading;
}

std::string describeSide(const timing::TimeControl& c, const timing::SideView& v, bool started) {
    std::string line;
    const timing::StageAt at = timing::stageForMove(c, v.moves + 1);
    if (!v.inOvertime && at.stage && at.stage->addition == timing::Addition::SimpleDelay)
        join(line, "Delay " + timing::formatClock(v.delay));
    if (v.stageMoves > 0 && !v.inOvertime)
        join(line, std::to_string(v.stageMoves) + " moves: " + std::to_string(v.movesToGo) + " to go");
    if (c.overtime.kind == timing::OvertimeKind::Byoyomi)
        join(line, v.inOvertime ? "Byo-yomi: " + std::to_string(v.periods) + (v.periods == 1 ? " period" : " periods")
                                : "then " + std::to_string(v.periods) + " × " + span(c.overtime.period));
    if (c.overtime.kind == timing::OvertimeKind::Canadian)
        join(line, v.inOvertime
                       ? std::to_string(v.blockMovesLeft) + (v.blockMovesLeft == 1 ? " move" : " moves") + " to go"
                       : "then " + std::to_string(c.overtime.count) + " in " + span(c.overtime.period));
    if (started || v.moves > 0) join(line, "Move " + std::to_string(v.moves + 1));
    return line;
}

}  // namespace tw
