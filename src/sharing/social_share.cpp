#include "sharing/social_share.h"

#include <cassert>
#include <utility>

#include "build_config.h"
#include "platform/services.h"

namespace tw {

namespace {
constexpr double kDelay = 0.3;
}

void SocialShare::describe(Inspector& ins) {
    ins.ref("btnClickSound", btnClickSound);
    ins.ref("shareImage", shareImage);
    ins.handler("shareClick", [this] { shareClick(); });
    ins.handler("OnRateClick", [this] { OnRateClick(); });
    ins.handler("facebookClick", [this] { facebookClick(); });
    ins.handler("TwitterClick", [this] { TwitterClick(); });
    ins.handler("MoreGamesClick", [this] { MoreGamesClick(); });
    ins.handler("GooglePlusClick", [this] { GooglePlusClick(); });
    ins.handler("instagramClick", [this] { instagramClick(); });
}

void SocialShare::shareClick() { pressed(waitForShareClick()); }
void SocialShare::OnRateClick() { pressed(waitForRateClick()); }
void SocialShare::facebookClick() { pressed(waitForfacebookClick()); }
void SocialShare::TwitterClick() { pressed(waitForTwitterClick()); }
void SocialShare::MoreGamesClick() { pressed(waitForMoreGamesClick()); }
void SocialShare::GooglePlusClick() { pressed(waitForGooglePlusClick()); }
void SocialShare::instagramClick() { pressed(waitForinstagramClick()); }

void SocialShare::pressed(Sequence action) {
    assert(btnClickSound && "socialShare: btnClickSound is not wired");
    if (Audio* audio = services().audio) audio->playOnce(*btnClickSound);
    startSequence(std::move(action));
}

Sequence SocialShare::waitForShareClick() {
    assert(shareImage && "socialShare: shareImage is not wired");
    co_await seconds(kDelay);
    shareImage->setActive(true);
}

Sequence SocialShare::waitForRateClick() { return openAfterDelay(config::storePageLink); }
Sequence SocialShare::waitForfacebookClick() { return openAfterDelay(config::facebookPageLink); }
Sequence SocialShare::waitForTwitterClick() { return openAfterDelay(config::twitterPageLink); }
Sequence SocialShare::waitForMoreGamesClick() { return openAfterDelay(config::moreGamesLink); }
Sequence SocialShare::waitForGooglePlusClick() { return openAfterDelay(config::googlePlusPageLink); }
Sequence SocialShare::waitForinstagramClick() { return openAfterDelay(config::instagramPageLink); }

Sequence SocialShare::openAfterDelay(const char* link) {
    co_await seconds(kDelay);
    if (UrlOpener* urls = services().urls) urls->open(link);
}

}  // namespace tw
