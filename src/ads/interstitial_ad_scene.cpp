#include "ads/interstitial_ad_scene.h"

#include "engine/engine.h"

namespace tw {

namespace {
constexpr double kReloadAfterShow = 10.0;

// Wraps a member handler so it runs only while the component still exists.
template <class F>
auto guarded(const std::shared_ptr<InterstitialAdScene*>& self, F f) {
    return [weak = std::weak_ptr<InterstitialAdScene*>(self), f](auto&&... args) {
        if (auto alive = weak.lock()) f(**alive, args...);
    };
}
}  // namespace

InterstitialAdScene::InterstitialAdScene() : self_(std::make_shared<InterstitialAdScene*>(this)) {}

InterstitialAdScene::~InterstitialAdScene() { self_.reset(); }

void InterstitialAdScene::describe(Inspector& ins) {
    ins.field("isLoaded", isLoaded);
    ins.field("didClose", didClose);
    ins.handler("ShowInterstitial", [this] { ShowInterstitial(); });
    ins.handler("LoadInterstitial", [this] { LoadInterstitial(); });
}

void InterstitialAdScene::awake() {
    if (AdsSdk* sdk = services().ads) sdk->initialise();
    LoadInterstitial();
}

void InterstitialAdScene::LoadInterstitial() {
    AdsSdk* sdk = services().ads;
    if (!sdk) return;
    // The interstitial held before is dropped, not disposed: it may still be
    // loading, and its reports act on this component like any other.
    interstitialAd = sdk->create(placementId);
    if (!interstitialAd) return;  // the backend has logged why
    Interstitial& ad = *interstitialAd;
    ad.registerWith(object());
    ad.onLoaded(guarded(self_, [](InterstitialAdScene& s) { s.onLoaded(); }));
    ad.onFailedToLoad(guarded(self_, [](InterstitialAdScene& s, const std::string& error) {
        s.log("Interstitial ad failed to load with error: " + error);
    }));
    ad.onImpression(guarded(self_, [](InterstitialAdScene& s) { s.log("Interstitial ad logged impression."); }));
    ad.onClicked(guarded(self_, [](InterstitialAdScene& s) { s.log("Interstitial ad clicked."); }));
    ad.onClosed(guarded(self_, [](InterstitialAdScene& s) { s.onClosed(); }));
    ad.onActivityDestroyed(guarded(self_, [](InterstitialAdScene& s) { s.onActivityDestroyed(); }));
    ad.load();
}

void InterstitialAdScene::ShowInterstitial() {
    // A replaced interstitial may report loaded while the one held was
    // disposed after its close: that one must not be shown, so the call
    // counts as finding nothing loaded.
    if (isLoaded && interstitialAd && interstitialAd->disposed()) isLoaded = false;
    if (isLoaded && interstitialAd) {
        interstitialAd->show();
        isLoaded = false;
        startSequence(waitForLoad());
        return;
    }
    LoadInterstitial();
}

Sequence InterstitialAdScene::waitForLoad() {
    co_await seconds(kReloadAfterShow);
    LoadInterstitial();
}

void InterstitialAdScene::onLoaded() {
    log("Interstitial ad loaded.");
    isLoaded = true;
    didClose = false;
}

void InterstitialAdScene::onClosed() {
    log("Interstitial ad did close.");
    didClose = true;
    if (interstitialAd) interstitialAd->dispose();
}

void InterstitialAdScene::onActivityDestroyed() {
    if (didClose) return;
    log("Interstitial activity destroyed without being closed first.");
    log("Game should resume.");
}

void InterstitialAdScene::log(const std::string& line) {
    if (Log* l = services().log) l->debug(line);
}

Sequence waitforShow(InterstitialAdScene* inter, double delay) {
    co_await seconds(delay);
    if (inter) inter->ShowInterstitial();
}

}  // namespace tw
