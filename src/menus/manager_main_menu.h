// Controller of "MainMenu": the two name fields, the game-type buttons and
// their areas, Ready, the no-network panel, the back-key quit confirmation
// and the advert request 5 s after the menu becomes active.
#pragma once

#include "platform/component.h"

namespace tw {

class InterstitialAdScene;

class manager_mainMenu : public Component {
public:
    std::string_view className() const override { return "manager_mainMenu"; }
    void describe(Inspector& ins) override;
    void awake() override;
    void onEnable() override;
    void update() override;

    void WhitePlayer();
    void BlackPlayer();
    void OnReadyClick();
    void sameClick();
    void eachMoveClick();
    void InternetOkClick();
    void confirmationYesClick();
    void confirmationNoClick();

    Object* editText1 = nullptr;
    Object* editText2 = nullptr;
    Object* btnClickSound = nullptr;
    Object* sameTime = nullptr;
    Object* eachMoveTime = nullptr;
    Object* same = nullptr;
    Object* eachMove = nullptr;
    Object* confirmationScreen = nullptr;
    Object* confirmationText = nullptr;
    Object* internetMenu = nullptr;
    Object* internetOk = nullptr;
    InterstitialAdScene* inter = nullptr;

private:
    Sequence waitForReadyClick();
    Sequence waitForsameClick();
    Sequence waitForEachMoveClick();
    Sequence waitforinternetOkClick();
    Sequence waitForconfirmationYesClick();
    Sequence waitForconfirmationNoClick();

    // Shows the area of one game type, locks its button and stores "gameMode".
    void choose(int gameMode);

    bool whiteName = true;
    bool blackName = true;
};

}  // namespace tw
