/*
 * Lets the player pick a time control and keeps the choice in the preference store as text.
 * Presets and the custom panel both end in choose(), which writes the key of the side being set
 * and calls show(); show() then rebuilds captions, colours and summary from the store. Controls
 * read back for display or for the recent list pass through canonical(), so they can be compared
 * as plain strings. An empty Black control means that odds are off, and onEnable derives the odds
 * member from that.
 */
#include "timecontrols/tournament_setting.h"

#include <algorithm>

#include "engine/engine.h"
#include "game/control_description.h"
#include "game/prefs_keys.h"
#include "game/referenced_objects.h"
#include "timing/time_control.h"

namespace tw {

using refs::setInteractable;
using refs::setShown;
using refs::setText;

namespace {
// Stands in when the stored text is empty or doesn't parse. It has to be a valid control itself,
// since show() takes the parsed result without checking for an error.
constexpr const char* kDefaultControl = "300";
constexpr Color kChosen{232, 168, 56, 255};
constexpr Color kPlain{58, 64, 76, 255};
constexpr Color kChosenText{18, 20, 24, 255};
constexpr Color kPlainText{240, 240, 240, 255};
// The low-time warning's choices, in the order a tap steps through them
// (seconds; -1 off). 10 s is what a missing or 0 value means.
constexpr int kWarnings[] = {10, 20, 30, 60, 5, -1};

// Parses and writes the text again, so different spellings of one control become the same string.
// The preset highlight and the removal of duplicates from the recent list depend on this. Gives
// nullopt if the text doesn't parse.
std::optional<std::string> canonical(std::string_view text) {
    timing::ParseResult r = timing::parseTimeControl(text);
    if (auto* c = std::get_if<timing::TimeControl>(&r)) return timing::formatTimeControl(*c);
    return std::nullopt;
}

// The caption players know a control by, as the presets write it.
std::string captionOf(const std::string& control) { return controlCaption(control); }

// Tolerates a missing button, image or caption. The caption is expected to be the button's first
// child.
void paint(Object* button, bool chosen) {
    if (!button || !button->image) return;
    button->image->color = chosen ? kChosen : kPlain;
    if (Object* caption = refs::firstChild(button); caption && caption->label)
        caption->label->color = chosen ? kChosenText : kPlainText;
}
}  // namespace

// The position in this table is the preset's index in presetButtons and in its handler name. The
// second string must be exactly what formatTimeControl writes, because show() compares it with a
// canonical control; another spelling would still be stored but would light Custom instead.
std::span<const ControlPreset> controlPresets() {
    static constexpr ControlPreset kPresets[] = {
        {"1+0", "60"},
        {"2+1", "120+1"},
        {"3+0", "180"},
        {"3+2", "180+2"},
        {"5+0", "300"},
        {"5+3", "300+3"},
        {"10+0", "600"},
        {"10+5", "600+5"},
        {"15+10", "900+10"},
        {"30+0", "1800"},
        {"30+20", "1800+20"},
        {"60+0", "3600"},
        {"90+30", "5400+30"},
        {"90/40 + 30 +30s", "40/5400+30:1800+30"},
        {"G/90 d5", "5400d5"},
        {"hourglass 1 min", "*60"},
        {"10 min + 5×30 s byo-yomi", "600j5x30"},
    };
    return kPresets;
}

void TournamentSetting::describe(Inspector& ins) {
    ins.ref("summary", summary);
    ins.ref("oddsBtn", oddsBtn);
    ins.ref("sideBtn", sideBtn);
    ins.ref("warningBtn", warningBtn);
    ins.ref("customPanel", customPanel);
    ins.ref("customField", customField);
    ins.ref("customMessage", customMessage);
    ins.ref("customUseBtn", customUseBtn);
    ins.ref("customHint", customHint);
    ins.ref("recentCaption", recentCaption);
    ins.ref("btnClickSound", btnClickSound);
    ins.field("odds", odds);
    ins.field("side", side);
    // Handlers and buttons by position: "preset0" is the first preset.
    static const std::vector<std::string> kPresetNames = [] {
        std::vector<std::string> names;
        for (std::size_t i = 0; i < controlPresets().size(); ++i) names.push_back("preset" + std::to_string(i));
        return names;
    }();
    static const std::array<std::string, kRecentKept> kRecentNames = {"recent0", "recent1", "recent2", "recent3",
                                                                      "recent4"};
    for (std::size_t i = 0; i < kPresetNames.size(); ++i) {
        ins.handler(kPresetNames[i], [this, i] { presetClick(i); });
        // presetButtons is filled from outside and may be shorter than the table. Its extra last
        // entry, Custom, gets no name here.
        if (i < presetButtons.size()) ins.ref(kPresetNames[i] + "Btn", presetButtons[i]);
    }
    for (std::size_t i = 0; i < kRecentKept; ++i) {
        ins.handler(kRecentNames[i], [this, i] { recentClick(i); });
        ins.ref(kRecentNames[i] + "Btn", recentButtons[i]);
    }
    ins.handler("OnCustomClick", [this] { OnCustomClick(); });
    ins.handler("OnCustomEdit", [this] { OnCustomEdit(); });
    ins.handler("OnCustomUseClick", [this] { OnCustomUseClick(); });
    ins.handler("OnCustomCancelClick", [this] { OnCustomCancelClick(); });
    ins.handler("OnCustomHintClick", [this] { OnCustomHintClick(); });
    ins.handler("OnOddsClick", [this] { OnOddsClick(); });
    ins.handler("OnSideClick", [this] { OnSideClick(); });
    ins.handler("OnWarningClick", [this] { OnWarningClick(); });
}

// Setting always starts from White again, even if Black was selected when the area was last shown.
void TournamentSetting::onEnable() {
    odds = !services().prefs->getString(keys::timeControlBlack).empty();
    side = 1;
    show();
}

// With odds off, side 2 reads White's key as well, so both sides report the same control.
std::string TournamentSetting::controlOf(int which) {
    PreferenceStore& prefs = *services().prefs;
    std::string text = prefs.getString(which == 2 && odds ? keys::timeControlBlack : keys::timeControl);
    return canonical(text).value_or(kDefaultControl);
}

std::vector<std::string> TournamentSetting::recent() {
    std::vector<std::string> out;
    const std::string joined = services().prefs->getString(keys::recentControls);
    std::size_t from = 0;
    // The limit counts accepted entries, so a skipped piece doesn't use up one of the five places.
    // After the last piece from becomes size + 1, which ends the loop.
    while (from <= joined.size() && out.size() < kRecentKept) {
        std::size_t to = joined.find(';', from);
        if (to == std::string::npos) to = joined.size();
        // What a damaged or older value holds that is no control is skipped.
        if (auto c = canonical(std::string_view(joined).substr(from, to - from))) out.push_back(*c);
        from = to + 1;
    }
    return out;
}

void TournamentSetting::show() {
    const std::string mine = controlOf(side);
    bool matched = false;
    for (std::size_t i = 0; i < presetButtons.size(); ++i) {
        const bool isPreset = i < controlPresets().size();
        // Custom comes after the presets and is lit only if none of them matched: "180+2" lights
        // 3+2, while "200" matches no preset and lights Custom.
        const bool chosen = isPreset ? mine == controlPresets()[i].control : !matched;
        matched = matched || chosen;
        paint(presetButtons[i], chosen);
    }
    const std::string white = controlOf(1);
    auto words = [](const std::string& c) {
        timing::ParseResult r = timing::parseTimeControl(c);
        // std::get would throw on a parse error. The text comes from controlOf, so it is either
        // freshly formatted or the default.
        return describeControl(std::get<timing::TimeControl>(r));
    };
    const std::string caption = captionOf(white), inWords = words(white);
    // With odds off the wording is added only where it differs from the caption, so the same text
    // isn't shown twice.
    setText(summary, odds                 ? "White " + caption + "  ·  Black " + captionOf(controlOf(2))
                     : caption == inWords ? caption
                                          : caption + "  ·  " + inWords);
    setText(refs::firstChild(oddsBtn), odds ? "Time odds: on" : "Time odds: off");
    paint(oddsBtn, odds);
    setShown(sideBtn, odds);
    setText(refs::firstChild(sideBtn), side == 1 ? "Setting: White" : "Setting: Black");
    const int warning = services().prefs->getInt(keys::lowTimeWarning);
    setText(refs::firstChild(warningBtn),
            warning < 0 ? "Low-time warning: off"
                        : "Low-time warning: " + std::to_string(warning == 0 ? 10 : warning) + " s");
}

void TournamentSetting::choose(const std::string& control) {
    PreferenceStore& prefs = *services().prefs;
    // Black's key is written only with odds on, because any text in it would switch odds on at the
    // next onEnable.
    prefs.setString(odds && side == 2 ? keys::timeControlBlack : keys::timeControl, control);
    show();
}

void TournamentSetting::presetClick(std::size_t index) {
    refs::playClick(*this, btnClickSound);
    if (index < controlPresets().size()) choose(controlPresets()[index].control);
}

void TournamentSetting::OnOddsClick() {
    refs::playClick(*this, btnClickSound);
    PreferenceStore& prefs = *services().prefs;
    odds = !odds;
    // Odds are on exactly when Black has a control of its own; it starts as
    // White's, and the presets then set Black's.
    prefs.setString(keys::timeControlBlack, odds ? controlOf(1) : "");
    side = odds ? 2 : 1;
    show();
}

void TournamentSetting::OnSideClick() {
    refs::playClick(*this, btnClickSound);
    if (!odds) return;
    // Swaps 1 and 2.
    side = 3 - side;
    show();
}

void TournamentSetting::OnWarningClick() {
    refs::playClick(*this, btnClickSound);
    PreferenceStore& prefs = *services().prefs;
    int now = prefs.getInt(keys::lowTimeWarning);
    if (now == 0) now = 10;
    const int* at = std::find(std::begin(kWarnings), std::end(kWarnings), now);
    // A stored value outside the list, such as 15, goes to the first choice, and so does the last
    // entry, off. From 10 the taps give 20, 30, 60, 5, off and 10 again.
    const int next = at == std::end(kWarnings) || at + 1 == std::end(kWarnings) ? kWarnings[0] : at[1];
    prefs.setInt(keys::lowTimeWarning, next);
    show();
}

// ---- the custom control ----

void TournamentSetting::OnCustomClick() {
    refs::playClick(*this, btnClickSound);
    const std::vector<std::string> kept = recent();
    setShown(recentCaption, !kept.empty());
    for (std::size_t i = 0; i < kRecentKept; ++i) {
        setShown(recentButtons[i], i < kept.size());
        if (i < kept.size()) setText(refs::firstChild(recentButtons[i]), kept[i]);
    }
    customField->inputField->text = controlOf(side);
    setShown(customPanel, true);
    // The field was filled by code, so the message, the Use button and the hint are brought up to
    // date explicitly.
    OnCustomEdit();
}

void TournamentSetting::OnCustomEdit() {
    const std::string& text = customField->inputField->text;
    timing::ParseResult r = timing::parseTimeControl(text);
    if (auto* error = std::get_if<timing::ParseError>(&r)) {
        setText(customMessage,
                text.empty() ? "Type a control, e.g. 3m+2s, 180+2 or 40/90m+30s:30m+30s" : error->message());
        setInteractable(customUseBtn, false);
    } else {
        setText(customMessage, describeControl(std::get<timing::TimeControl>(r)));
        setInteractable(customUseBtn, true);
    }
    // Worked out apart from the parse result above, so the hint can appear beside a control that
    // is already valid and usable.
    const std::optional<std::string> minutes = minutesReading(text);
    setShown(customHint, minutes.has_value());
    if (minutes)
        setText(refs::firstChild(customHint),
                "did you mean " + describeControl(std::get<timing::TimeControl>(timing::parseTimeControl(*minutes))) +
                    "?");
}

void TournamentSetting::OnCustomHintClick() {
    refs::playClick(*this, btnClickSound);
    // Derived again from the field rather than remembered, so the replacement fits the text as it
    // stands now.
    const std::optional<std::string> minutes = minutesReading(customField->inputField->text);
    if (!minutes) return;
    customField->inputField->text = *minutes;
    OnCustomEdit();
}

void TournamentSetting::OnCustomUseClick() {
    refs::playClick(*this, btnClickSound);
    // Parsed again here, so text that is no control is never stored, whatever state the button is
    // in.
    std::optional<std::string> control = canonical(customField->inputField->text);
    if (!control) return;
    std::vector<std::string> kept = recent();
    // Moves the control to the front without duplicates: with "300;180+2;60" kept, using 180+2
    // stores "180+2;300;60". Erasing first means a repeated control doesn't push out the oldest
    // entry.
    std::erase(kept, *control);
    kept.insert(kept.begin(), *control);
    if (kept.size() > kRecentKept) kept.resize(kRecentKept);
    std::string joined;
    for (const std::string& c : kept) joined += (joined.empty() ? "" : ";") + c;
    services().prefs->setString(keys::recentControls, joined);
    setShown(customPanel, false);
    choose(*control);
}

void TournamentSetting::OnCustomCancelClick() {
    refs::playClick(*this, btnClickSound);
    setShown(customPanel, false);
}

// Only fills the field; the control isn't stored until Use is pressed. The list is read again, and
// an index past its end is ignored.
void TournamentSetting::recentClick(std::size_t index) {
    refs::playClick(*this, btnClickSound);
    const std::vector<std::string> kept = recent();
    if (index >= kept.size()) return;
    customField->inputField->text = kept[index];
    OnCustomEdit();
}

}  // namespace tw
