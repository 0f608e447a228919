// The splash sequence of the launch screen: four panels over 6.1 s, the splash
// sound switched on at 2.0 s, then the default budgets and game type written.
// Afterwards it hands over to the first-run component by activating its
// object, which alone decides between the name prompt and "MainMenu"; without
// one wired it loads "MainMenu" itself.
#pragma once

#include "engine/component.h"

namespace tw {

class SplashScript : public Component {
public:
    std::string_view className() const override { return "SplashScript"; }
    void describe(Inspector& ins) override;
    void awake() override;
    void onEnable() override;

    void OnOkClick();

    Object* myCompany = nullptr;
    Object* myLogo = nullptr;
    Object* develop = nullptr;
    Object* brought = nullptr;
    Object* messageBox = nullptr;
    Object* btnClickSound = nullptr;
    // The object carrying the first-run component, inactive until the
    // defaults are written, so no way to the menu exists before them.
    Object* firstRun = nullptr;

private:
    Sequence waitForPreload();
    Sequence waitForconfirmationYesClick();
    void writeDefaultsAndLeave();
};

}  // namespace tw
