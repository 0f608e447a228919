// Keeps one interstitial advert on hand and shows it when a screen asks:
// loads one when created, shows only an advert that reported itself loaded,
// loads the next 10 s after each showing, and treats a call that finds
// nothing loaded as a request to load.
#pragma once

#include <memory>

#include "engine/component.h"
#include "engine/services.h"

namespace tw {

class InterstitialAdScene : public Component {
public:
    InterstitialAdScene();
    ~InterstitialAdScene() override;

    std::string_view className() const override { return "InterstitialAdScene"; }
    void describe(Inspector& ins) override;
    void awake() override;

    void LoadInterstitial();
    void ShowInterstitial();

    std::shared_ptr<Interstitial> interstitialAd;
    bool isLoaded = false;
    bool didClose = false;
    std::string placementId;  // set by the screen's builder from the build's settings

private:
    Sequence waitForLoad();
    void onLoaded();
    void onClosed();
    void onActivityDestroyed();
    void log(const std::string& line);

    // SDK callbacks hold this handle, not the component: it expires with the
    // component, so a late callback finds nothing to act on.
    std::shared_ptr<InterstitialAdScene*> self_;
};

// The advert request every caller makes after its own delay: waits `delay`
// seconds, then asks `inter` to show (nothing when no advert component is
// wired). Runs as the caller's own sequence.
Sequence waitforShow(InterstitialAdScene* inter, double delay);

}  // namespace tw
