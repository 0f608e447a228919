/*
 * Splits a press in two: the public handler gives refs::pressed the click sound and a Sequence,
 * and that Sequence waits kButtonDelay before it acts. Six of the buttons share openAfterDelay and
 * differ only in the member of links they pass, while shareClick has a Sequence of its own that
 * shows shareImage. describe() binds handlers and object fields to string names, so renaming a
 * member leaves its bound name unchanged.
 */
#include "sharing/social_share.h"

#include <cassert>

#include "engine/services.h"
#include "game/referenced_objects.h"

namespace tw {

void socialShare::describe(Inspector& ins) {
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

void socialShare::shareClick() { refs::pressed(*this, btnClickSound, waitForShareClick()); }
void socialShare::OnRateClick() { refs::pressed(*this, btnClickSound, waitForRateClick()); }
void socialShare::facebookClick() { refs::pressed(*this, btnClickSound, waitForfacebookClick()); }
void socialShare::TwitterClick() { refs::pressed(*this, btnClickSound, waitForTwitterClick()); }
void socialShare::MoreGamesClick() { refs::pressed(*this, btnClickSound, waitForMoreGamesClick()); }
void socialShare::GooglePlusClick() { refs::pressed(*this, btnClickSound, waitForGooglePlusClick()); }
void socialShare::instagramClick() { refs::pressed(*this, btnClickSound, waitForinstagramClick()); }

Sequence socialShare::waitForShareClick() {
    // Checked ahead of the wait, so with asserts on an unwired field is reported before the
    // dereference below.
    assert(shareImage && "socialShare: shareImage is not wired");
    co_await seconds(refs::kButtonDelay);
    shareImage->setActive(true);
}

// Plain functions, not coroutines: the link is copied while the press is handled, so changing
// links during the wait doesn't alter what opens.
Sequence socialShare::waitForRateClick() { return openAfterDelay(links.storePage); }
Sequence socialShare::waitForfacebookClick() { return openAfterDelay(links.facebookPage); }
Sequence socialShare::waitForTwitterClick() { return openAfterDelay(links.twitterPage); }
Sequence socialShare::waitForMoreGamesClick() { return openAfterDelay(links.moreGames); }
Sequence socialShare::waitForGooglePlusClick() { return openAfterDelay(links.googlePlusPage); }
Sequence socialShare::waitForinstagramClick() { return openAfterDelay(links.instagramPage); }

// Takes the link by value so that the coroutine owns a copy across the wait. Without a UrlOpener
// nothing opens.
Sequence socialShare::openAfterDelay(std::string link) {
    co_await seconds(refs::kButtonDelay);
    if (UrlOpener* urls = services().urls) urls->open(link);
}

}  // namespace tw
