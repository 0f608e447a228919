// The row of share, rate, more-games and social-page buttons. Every handler
// plays the click sound at once and acts 0.3 s later: the share button shows
// the share panel (whose shareApp then starts a share), the others open a link.
#pragma once

#include "platform/component.h"

namespace tw {

class socialShare : public Component {
public:
    std::string_view className() const override { return "socialShare"; }
    void describe(Inspector& ins) override;

    void shareClick();
    void OnRateClick();
    void facebookClick();
    void TwitterClick();
    void MoreGamesClick();
    void GooglePlusClick();
    void instagramClick();

    Object* btnClickSound = nullptr;
    Object* shareImage = nullptr;

private:
    Sequence waitForShareClick();
    Sequence waitForRateClick();
    Sequence waitForfacebookClick();
    Sequence waitForTwitterClick();
    Sequence waitForMoreGamesClick();
    Sequence waitForGooglePlusClick();
    Sequence waitForinstagramClick();

    Sequence openAfterDelay(const char* link);
};

}  // namespace tw
