// The headless advertising SDK: every call is journalled ("ads create
// PLACEMENT N", "ads load N", ...) and the callbacks fire only when the script
// says so. N counts interstitials from 1 in the order they were created; a
// number is never given twice.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "backends/headless/ad_event.h"
#include "backends/headless/journal.h"
#include "engine/scene.h"
#include "engine/services.h"

namespace tw {

class HeadlessInterstitial : public Interstitial {
public:
    HeadlessInterstitial(Journal& journal, int number) : journal_(journal), number_(number) {}

    void registerWith(Object& owner) override;
    void onLoaded(std::function<void()> h) override { loaded_ = std::move(h); }
    void onFailedToLoad(std::function<void(const std::string&)> h) override { failed_ = std::move(h); }
    void onImpression(std::function<void()> h) override { impression_ = std::move(h); }
    void onClicked(std::function<void()> h) override { clicked_ = std::move(h); }
    void onClosed(std::function<void()> h) override { closed_ = std::move(h); }
    void onActivityDestroyed(std::function<void()> h) override { destroyed_ = std::move(h); }
    void load() override;
    // Showing a disposed interstitial is the caller's fault: "ads show N (disposed)".
    void show() override;
    void dispose() override;
    bool disposed() const override { return disposed_; }

    int number() const { return number_; }
    ObjectId owner() const { return owner_; }
    // Drops the handlers; used when the run that installed them ends.
    void orphan();
    // Runs the handler for the event if one is installed. The caller checks
    // that the registered object still exists.
    bool fire(AdEvent event, const std::string& error);

private:
    Journal& journal_;
    int number_;
    ObjectId owner_ = 0;
    bool disposed_ = false;
    std::function<void()> loaded_, impression_, clicked_, closed_, destroyed_;
    std::function<void(const std::string&)> failed_;
};

class HeadlessAds : public AdsSdk {
public:
    explicit HeadlessAds(Journal& journal) : journal_(journal) {}
    void initialise() override { journal_.add("ads init"); }
    std::shared_ptr<Interstitial> create(const std::string& placementId) override;

    // How many were created: the numbers given so far are 1..created().
    int created() const { return created_; }

    // Like the real SDK, it keeps an interstitial alive while it may still
    // report: while the app holds it, or while the object it was registered
    // with exists (a disposed one too: its reports still reach that object's
    // components). The others are dropped now and then; no report can tell,
    // as a report needs the registered object.
    // The kept ones, oldest first.
    const std::vector<std::shared_ptr<HeadlessInterstitial>>& kept() const { return kept_; }
    // nullptr when that number was never given or was dropped.
    std::shared_ptr<HeadlessInterstitial> get(int number) const;
    // Whether a registered object still exists. Without it, only those never
    // registered (or orphaned) and let go of by the app are dropped.
    void setObjectExists(std::function<bool(ObjectId)> exists) { objectExists_ = std::move(exists); }
    void orphanAll();

private:
    void dropSilent();

    Journal& journal_;
    int created_ = 0;
    std::vector<std::shared_ptr<HeadlessInterstitial>> kept_;  // by number
    std::size_t keptAfterDrop_ = 0;
    std::function<bool(ObjectId)> objectExists_;
};

}  // namespace tw
