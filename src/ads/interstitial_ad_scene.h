// Keeps one interstitial advert on hand and shows it when a screen asks.
#pragma once

#include <memory>

#include "platform/component.h"
#include "platform/services.h"

namespace tw {

class InterstitialAdScene : public Component {
public:
    std::string_view className() const override { return "InterstitialAdScene"; }
    void describe(Inspector& ins) override;
    void awake() override;

    void LoadInterstitial();
    void ShowInterstitial();

    std::shared_ptr<Interstitial> interstitialAd;
    bool isLoaded = false;
    bool didClose = false;

private:
    Sequence waitForLoad();
};

}  // namespace tw
