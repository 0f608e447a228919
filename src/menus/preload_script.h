// The first-run name prompt: 0.2 s after it starts it shows the prompt when
// "IsFirstTime" is 0 or less, otherwise it loads "MainMenu". Next stores the
// name, marks the first run as done and loads "MainMenu".
#pragma once

#include "engine/component.h"

namespace tw {

class PreloadScript : public Component {
public:
    std::string_view className() const override { return "PreloadScript"; }
    void describe(Inspector& ins) override;
    void awake() override;
    void start() override;

    void NameInCapital();
    void onNextBtnNameClick();

    Object* nameEntry = nullptr;
    Object* editText = nullptr;
    Object* nextBtnName = nullptr;
    Object* sound = nullptr;

private:
    Sequence InitialScreen();
    Sequence waitForNextBtn();
};

}  // namespace tw
