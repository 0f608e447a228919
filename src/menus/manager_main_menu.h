// Controller of "MainMenu": the two name fields, the game-type buttons and
// their areas (one of each per row of the game-type table), Ready, the no-network panel, the back-key quit confirmation
// and the advert request 5 s after the menu becomes active.
#pragma once

#include <vector>

#include "engine/component.h"
#include "game/game_type.h"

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
    // The game type at `index` of `types` is chosen.
    void typeClick(std::size_t index);
    void InternetOkClick();
    void confirmationYesClick();
    void confirmationNoClick();

    Object* editText1 = nullptr;
    Object* editText2 = nullptr;
    Object* btnClickSound = nullptr;
    // Every game type offered, in button order, with its button and the area
    // the button shows; described by the type's own names ("same",
    // "sameTime", "sameClick").
    struct TypeChoice {
        const GameType* type = nullptr;
        Object* button = nullptr;
        Object* area = nullptr;
    };
    std::vector<TypeChoice> types;
    Object* confirmationScreen = nullptr;
    Object* confirmationText = nullptr;
    Object* internetMenu = nullptr;
    Object* internetOk = nullptr;
    InterstitialAdScene* inter = nullptr;

private:
    Sequence waitForReadyClick();
    Sequence waitForTypeClick(std::size_t index);
    Sequence waitforinternetOkClick();
    Sequence waitForconfirmationYesClick();
    Sequence waitForconfirmationNoClick();

    // Shows the area of one game type, hides the others, locks its button and
    // stores "gameMode".
    void choose(std::size_t index);

    bool whiteName = true;
    bool blackName = true;
};

}  // namespace tw
