#include "ads/interstitial_ad_scene.h"

// Placeholder bodies until the advert component is written.
namespace tw {

void InterstitialAdScene::describe(Inspector& ins) {
    ins.field("isLoaded", isLoaded);
    ins.field("didClose", didClose);
}
void InterstitialAdScene::awake() {}
void InterstitialAdScene::LoadInterstitial() {}
void InterstitialAdScene::ShowInterstitial() {}
Sequence InterstitialAdScene::waitForLoad() { co_return; }

}  // namespace tw
