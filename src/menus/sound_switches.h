// The main menu's two sound switches, music and sounds, on the platform's
// SoundSwitches (kept beside the window's settings, not in the game's
// preferences). Without that service they show "on" and change nothing.
#pragma once

#include "engine/component.h"

namespace tw {

class SoundSwitchesPanel : public Component {
public:
    std::string_view className() const override { return "soundSwitches"; }
    void describe(Inspector& ins) override;
    void onEnable() override { show(); }

    Object* musicCaption = nullptr;
    Object* soundsCaption = nullptr;

private:
    void show();
};

}  // namespace tw
