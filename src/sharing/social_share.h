// The row of share, rate, more-games and social-page buttons. Every handler
// plays the click sound at once and acts 0.3 s later: the share button shows
// the share panel (whose shareApp then starts a share), the others open a link.
#pragma once

#include <string>

#include "engine/component.h"

namespace tw {

// The outbound links, set by the screen's builder from the build's settings.
struct SocialLinks {
    std::string storePage;
    std::string facebookPage;
    std::string twitterPage;
    std::string moreGames;
    std::string googlePlusPage;
    std::string instagramPage;
};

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
    SocialLinks links;

private:
    Sequence waitForShareClick();
    Sequence waitForRateClick();
    Sequence waitForfacebookClick();
    Sequence waitForTwitterClick();
    Sequence waitForMoreGamesClick();
    Sequence waitForGooglePlusClick();
    Sequence waitForinstagramClick();

    Sequence openAfterDelay(std::string link);
};

}  // namespace tw
