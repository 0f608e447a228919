// The desktop's advertising SDK: house adverts for the maker's other apps.
// A load finishes on a worker thread after a short delay and fails with
// "Network unreachable" when the network is down; every callback is handed
// to the main thread through Engine::post and dropped when the object the
// interstitial was registered with no longer exists. show() puts a
// full-screen overlay over the app (house_ad_overlay.h).
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "engine/engine.h"
#include "engine/services.h"

namespace tw {

class HouseAds : public AdsSdk {
public:
    // The engine must outlive this object; interstitials handed out may
    // outlive it and then do nothing.
    // Hands `task` to the main thread once `delay` has passed. Empty: a
    // worker thread of this object's own posts it (Engine::post); a platform
    // without threads (the browser) gives its own timer.
    using DelayedPost = std::function<void(std::chrono::milliseconds delay, std::function<void()> task)>;
    HouseAds(Engine& engine, PreferenceStore& prefs, Network& network, UrlOpener& urls, std::string moreGamesLink,
             std::chrono::milliseconds loadDelay = std::chrono::milliseconds(500), DelayedPost postAfter = {});
    ~HouseAds() override;  // stops and joins the worker
    HouseAds(const HouseAds&) = delete;
    HouseAds& operator=(const HouseAds&) = delete;

    // Writes the install id once; later calls find it and change nothing.
    void initialise() override;
    std::shared_ptr<Interstitial> create(const std::string& placementId) override;

    // The SDK's own entry in the preference store.
    static constexpr const char* kInstallIdKey = "houseAdsInstallId";

    struct Context;  // what interstitials and posted tasks reach through a weak_ptr

private:
    PreferenceStore& prefs;
    std::shared_ptr<Context> context;
};

}  // namespace tw
