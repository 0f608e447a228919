/*
 * Turns time controls into text for people: describeControl spells one out, controlCaption gives a
 * short form, and describeSide builds the status line of one side during play. They share the
 * local helpers, which format lengths of time, stages and additions. The controlCaption that takes
 * text parses it and passes the result to the overload for a parsed control. minutesReading offers
 * another reading of a control typed without units: it scales the stage times from seconds to
 * minutes, formats the result and parses it again to see that it is accepted.
 */
#include "game/control_description.h"

#include "timing/clock_text.h"

namespace tw {

using timing::Micros;

namespace {
// "90 min", "30 s", "1 min 30 s", "2 h", "1 h 30 min".
std::string span(Micros us) {
    // Fractions of a second are cut off, so 1.5 s reads "1 s".
    long long s = us / timing::kMicrosPerSecond;
    if (s < 60) return std::to_string(s) + " s";
    std::string out;
    // Hours appear only for whole hours from two up: 7200 s gives "2 h", while 3600 s gives "60
    // min" and 5400 s "90 min".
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

// Minutes when whole, else in units: "90", "1m30s", "10s".
std::string minutesOrUnits(Micros us) {
    const long long s = us / timing::kMicrosPerSecond;
    // Zero is kept out of the whole minutes, so it reads "0s" and not "0".
    if (s > 0 && s % 60 == 0) return std::to_string(s / 60);
    if (s < 60) return std::to_string(s) + "s";
    return std::to_string(s / 60) + "m" + (s % 60 ? std::to_string(s % 60) + "s" : "");
}

std::string seconds(Micros us) { return std::to_string(us / timing::kMicrosPerSecond); }

// What a stage adds: "+2", " d5", " b5", with `unit` after the seconds.
std::string additionCaption(const timing::Stage& st, const char* unit) {
    // Delay and Bronstein captions bring their own leading space and Fischer has none, so "3"
    // becomes "3+2" but "G/90" becomes "G/90 d5". stagesCaption tests for that space.
    switch (st.addition) {
        case timing::Addition::Fischer: return "+" + seconds(st.additionTime) + unit;
        case timing::Addition::SimpleDelay: return " d" + seconds(st.additionTime) + unit;
        case timing::Addition::Bronstein: return " b" + seconds(st.additionTime) + unit;
        case timing::Addition::None: break;
    }
    return {};
}

// The stages alone: "3+2", "G/90 d5", "90/40 + 30 +30s".
std::string stagesCaption(const std::vector<timing::Stage>& stages) {
    // Needs at least one stage, as front() is read below; controlCaption returns early when there
    // are none.
    if (stages.size() == 1 && stages.front().moves == 0) {
        const timing::Stage& st = stages.front();
        if (st.addition == timing::Addition::None || st.addition == timing::Addition::Fischer)
            return minutesOrUnits(st.time) + (st.addition == timing::Addition::None ? "+0" : additionCaption(st, ""));
        if (st.time == 0) return span(st.additionTime) + " a move";  // a fresh budget each move
        return "G/" + minutesOrUnits(st.time) + additionCaption(st, "");
    }
    // An addition shared by all stages is written once, at the end. If its kind or time differs,
    // each stage carries its own, as in "90/40+30s + 30+10s".
    bool sameAddition = true;
    for (const timing::Stage& st : stages)
        sameAddition = sameAddition && st.addition == stages.front().addition &&
                       st.additionTime == stages.front().additionTime;
    std::string out;
    for (const timing::Stage& st : stages) {
        if (!out.empty()) out += " + ";
        out += minutesOrUnits(st.time);
        if (st.moves > 0) out += "/" + std::to_string(st.moves);
        if (!sameAddition) out += additionCaption(st, "s");
    }
    if (sameAddition) {
        const std::string added = additionCaption(stages.front(), "s");
        // A Fischer addition gets a space here, so that "+30s" stands apart from the last stage.
        out += added.empty() || added.front() == ' ' ? added : " " + added;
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
    // An hourglass is described by its first stage's time alone; additions and overtime are left
    // out.
    if (c.hourglass && !c.stages.empty()) return "Hourglass " + span(c.stages.front().time);
    std::string out;
    for (std::size_t i = 0; i < c.stages.size(); ++i) out += (i ? ", then " : "") + stageText(c.stages[i]);
    // A last stage that still counts moves has no final period after it: "40 moves in 2 h, then 20
    // moves in 60 min, repeated".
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

std::string controlCaption(const timing::TimeControl& c) {
    if (c.hourglass && !c.stages.empty()) return "hourglass " + span(c.stages.front().time);
    if (c.stages.empty()) return {};
    const timing::Stage& first = c.stages.front();
    // A single stage with no move count and no addition is written as a plain length before
    // overtime: "30 min + 5×30 s byo-yomi". stagesCaption would put "30+0" there.
    const bool plainMain = c.stages.size() == 1 && first.moves == 0 && first.addition == timing::Addition::None;
    switch (c.overtime.kind) {
        case timing::OvertimeKind::Byoyomi:
            return (plainMain ? span(first.time) : stagesCaption(c.stages)) + " + " +
                   std::to_string(c.overtime.count) + "×" + span(c.overtime.period) + " byo-yomi";
        case timing::OvertimeKind::Canadian:
            return (plainMain ? span(first.time) : stagesCaption(c.stages)) + " + " +
                   std::to_string(c.overtime.count) + " moves in " + span(c.overtime.period);
        case timing::OvertimeKind::None: break;
    }
    return stagesCaption(c.stages);
}

std::string controlCaption(std::string_view text) {
    // Different controls for the two sides are captioned separately. The spaces in the separator
    // matter: "90/40" holds a slash too but is not split. A part that does not parse comes back as
    // it was typed, while the other is still shortened.
    if (const std::size_t odds = text.find(" / "); odds != std::string_view::npos)
        return controlCaption(text.substr(0, odds)) + " / " + controlCaption(text.substr(odds + 3));
    const timing::ParseResult r = timing::parseTimeControl(text);
    if (const auto* c = std::get_if<timing::TimeControl>(&r)) return controlCaption(*c);
    return std::string(text);
}

std::optional<std::string> minutesReading(std::string_view text) {
    // Units written anywhere mean the player chose them.
    if (text.find_first_of("hms") != std::string_view::npos) return std::nullopt;
    const timing::ParseResult r = timing::parseTimeControl(text);
    const auto* c = std::get_if<timing::TimeControl>(&r);
    if (!c || c->stages.empty()) return std::nullopt;
    const Micros main = c->stages.front().time;
    // The first stage alone decides: with no time, or with a minute or more, there is no second
    // reading to offer.
    if (main <= 0 || main >= 60 * timing::kMicrosPerSecond) return std::nullopt;
    timing::TimeControl minutes = *c;
    // Additions and overtime keep their values, so 3 s with 2 s added becomes 3 min with 2 s
    // added.
    for (timing::Stage& st : minutes.stages) st.time *= 60;
    const std::string reading = timing::formatTimeControl(minutes, timing::TimeUnits::Suffixed);
    // Read so, it may be over the limit for a side.
    if (!std::holds_alternative<timing::TimeControl>(timing::parseTimeControl(reading))) return std::nullopt;
    return reading;
}

std::string describeSide(const timing::TimeControl& c, const timing::SideView& v, bool started) {
    std::string line;
    // v.moves counts finished moves, so the stage looked up is that of the move now due. During
    // play a line may read "40 moves: 12 to go  ·  then 5 × 30 s  ·  Move 29", here with v.moves
    // at 28.
    const timing::StageAt at = timing::stageForMove(c, v.moves + 1);
    if (!v.inOvertime && at.stage && at.stage->addition == timing::Addition::SimpleDelay)
        join(line, "Delay " + timing::formatClock(v.delay));
    if (v.stageMoves > 0 && !v.inOvertime)
        join(line, std::to_string(v.stageMoves) + " moves: " + std::to_string(v.movesToGo) + " to go");
    if (c.overtime.kind == timing::OvertimeKind::Byoyomi)
        join(line, v.inOvertime ? "Byo-yomi: " + std::to_string(v.periods) + (v.periods == 1 ? " period" : " periods")
                                : "then " + std::to_string(v.periods) + " × " + span(c.overtime.period));
    // Before overtime the full block is announced from the control; once in it, the moves still
    // owed come from the side's own state.
    if (c.overtime.kind == timing::OvertimeKind::Canadian)
        join(line, v.inOvertime
                       ? std::to_string(v.blockMovesLeft) + (v.blockMovesLeft == 1 ? " move" : " moves") + " to go"
                       : "then " + std::to_string(c.overtime.count) + " in " + span(c.overtime.period));
    // The move number is left out before the start, unless the side already has moves: three made
    // and not started still gives "Move 4".
    if (started || v.moves > 0) join(line, "Move " + std::to_string(v.moves + 1));
    return line;
}

}  // namespace tw
