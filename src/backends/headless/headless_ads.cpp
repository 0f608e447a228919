/*
 * Stands in for an advertising SDK: calls from the app become journal lines, and handlers run only
 * when fire is called. HeadlessAds numbers the interstitials and keeps them in ascending order,
 * which get relies on for its binary search. Now and then create drops those that can no longer
 * report.
 */
#include "backends/headless/headless_ads.h"

#include <algorithm>

namespace tw {

// Keeps the id, not a pointer, so whether the owner still exists can be asked later.
void HeadlessInterstitial::registerWith(Object& owner) {
    owner_ = owner.id();
    journal_.add("ads register " + std::to_string(number_) + " " + owner.name());
}

void HeadlessInterstitial::load() { journal_.add("ads load " + std::to_string(number_)); }

void HeadlessInterstitial::show() {
    journal_.add("ads show " + std::to_string(number_) + (disposed_ ? " (disposed)" : ""));
}

void HeadlessInterstitial::dispose() {
    disposed_ = true;
    journal_.add("ads dispose " + std::to_string(number_));
}

// Owner 0 means unregistered, which also lets dropSilent remove this one once nothing outside
// kept_ holds it.
void HeadlessInterstitial::orphan() {
    owner_ = 0;
    loaded_ = impression_ = clicked_ = closed_ = destroyed_ = nullptr;
    failed_ = nullptr;
}

// Returns whether a handler was installed; error reaches only the Failed handler.
bool HeadlessInterstitial::fire(AdEvent event, const std::string& error) {
    // Handlers are copied before they run: one may replace the handlers of
    // this very interstitial.
    auto run = [](std::function<void()> h) {
        if (h) h();
        return bool(h);
    };
    switch (event) {
        case AdEvent::Loaded: return run(loaded_);
        case AdEvent::Impression: return run(impression_);
        case AdEvent::Clicked: return run(clicked_);
        case AdEvent::Closed: return run(closed_);
        case AdEvent::Destroyed: return run(destroyed_);
        case AdEvent::Failed: {
            auto h = failed_;
            if (h) h(error);
            return bool(h);
        }
    }
    return false;
}

// The first drop comes when 16 are kept; if 10 survive it, the next comes at 36. It runs before
// the new one is added, which has no owner yet.
std::shared_ptr<Interstitial> HeadlessAds::create(const std::string& placementId) {
    // Dropping when the kept ones have doubled costs O(1) a creation.
    if (kept_.size() >= 2 * keptAfterDrop_ + 16) dropSilent();
    const int number = ++created_;
    kept_.push_back(std::make_shared<HeadlessInterstitial>(journal_, number));
    journal_.add("ads create " + placementId + " " + std::to_string(number));
    return kept_.back();
}

// With 2, 5 and 9 kept, asking for 6 lands on 9, and the mismatch gives nullptr.
std::shared_ptr<HeadlessInterstitial> HeadlessAds::get(int number) const {
    auto it = std::lower_bound(kept_.begin(), kept_.end(), number,
                               [](const std::shared_ptr<HeadlessInterstitial>& i, int n) { return i->number() < n; });
    if (it == kept_.end() || (*it)->number() != number) return nullptr;
    return *it;
}

void HeadlessAds::orphanAll() {
    for (auto& i : kept_) i->orphan();
}

void HeadlessAds::dropSilent() {
    std::erase_if(kept_, [this](const std::shared_ptr<HeadlessInterstitial>& i) {
        if (i.use_count() > 1) return false;  // the app (or a report under way) holds it
        return i->owner() == 0 || (objectExists_ && !objectExists_(i->owner()));
    });
    // Set even when nothing was dropped, so the next scan waits until the list has grown well past
    // this size.
    keptAfterDrop_ = kept_.size();
}

}  // namespace tw
