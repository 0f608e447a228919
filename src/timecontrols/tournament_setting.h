// `tournamentSetting`, the main menu's tournament area: the presets as players
// write them, a custom control typed in the text form, with units or PGN's
// seconds (its parse error shown while typing, an entry whose main time reads
// as seconds offered in minutes, the last five kept), a time-odds switch that gives Black a
// control of its own, and the low-time warning. What is chosen is stored at
// once in "timeControl" / "timeControlBlack" / "recentControls" /
// "lowTimeWarning"; Ready then starts it.
#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/component.h"

namespace tw {

struct ControlPreset {
    const char* caption;  // as players write it
    const char* control;  // the text form
};
// The presets, in the order the area shows them.
std::span<const ControlPreset> controlPresets();

class TournamentSetting : public Component {
public:
    static constexpr std::size_t kRecentKept = 5;

    std::string_view className() const override { return "tournamentSetting"; }
    void describe(Inspector& ins) override;
    void onEnable() override;

    void presetClick(std::size_t index);
    void OnCustomClick();
    void OnCustomEdit();
    void OnCustomUseClick();
    void OnCustomCancelClick();
    void OnCustomHintClick();
    void recentClick(std::size_t index);
    void OnOddsClick();
    void OnSideClick();
    void OnWarningClick();

    // Reference fields, wired by the area's builder.
    std::vector<Object*> presetButtons;  // one per preset, then Custom
    Object* summary = nullptr;
    Object* oddsBtn = nullptr;
    Object* sideBtn = nullptr;  // which side a preset sets, with odds on
    Object* warningBtn = nullptr;
    Object* customPanel = nullptr;
    Object* customField = nullptr;
    Object* customMessage = nullptr;  // the parse error, or the control in words
    Object* customHint = nullptr;     // "did you mean 5 min + 3 s?": a tap takes it
    Object* customUseBtn = nullptr;
    Object* recentCaption = nullptr;
    std::array<Object*, kRecentKept> recentButtons{};
    Object* btnClickSound = nullptr;

    bool odds = false;
    int side = 1;  // the side presets and custom controls set: 1 White, 2 Black

private:
    void choose(const std::string& control);
    void show();
    std::string controlOf(int side);
    std::vector<std::string> recent();
};

}  // namespace tw
