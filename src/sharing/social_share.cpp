#include "sharing/social_share.h"

#include <cassert>

#include "build_config.h"
#include "clock/widgets.h"
#include "platform/services.h"

namespace tw {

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

void SocialShare::shareClick() { widgets::pressed(*this, btnClickSound, waitForShareClick()); }
void SocialShare::OnRateClick() { widgets::pressed(*this, btnClickSound, waitForRateClick()); }
void SocialShare::facebookClick() { widgets::pressed(*this, btnClickSound, waitForfacebookClick()); }
void SocialShare::TwitterClick() { widgets::pressed(*this, btnClickSound, waitForTwitterClick()); }
void SocialShare::MoreGamesClick() { widgets::pressed(*this, btnClickSound, waitForMoreGamesClick()); }
void SocialShare::GooglePlusClick() { widgets::pressed(*this, btnClickSound, waitForGooglePlusClick()); }
void SocialShare::instagramClick() { widgets::pressed(*this, btnClickSound, waitForinstagramClick()); }

Sequence SocialShare::waitForShareClick() {
    assert(shareImage && "socialShare: shareImage is not wired");
    co_await seconds(widgets::kButtonDelay);
    shareImage->setActive(true);
}

Sequence SocialShare::waitForRateClick() { return openAfterDelay(config::storePageLink); }
Sequence SocialShare::waitForfacebookClick() { return openAfterDelay(config::facebookPageLink); }
Sequence SocialShare::waitForTwitterClick() { return openAfterDelay(config::twitterPageLink); }
Sequence SocialShare::waitForMoreGamesClick() { return openAfterDelay(config::moreGamesLink); }
Sequence SocialShare::waitForGooglePlusClick() { return openAfterDelay(config::googlePlusPageLink); }
Sequence SocialShare::waitForinstagramClick() { return openAfterDelay(config::instagramPageLink); }

Sequence SocialShare::openAfterDelay(const char* link) {
    co_await seconds(widgets::kButtonDelay);
    if (UrlOpener* urls = services().urls) urls->open(link);
}

}  // namespace tw
