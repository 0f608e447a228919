/*
 * Fakes interstitial adverts: each call on one becomes a journal line carrying its number, and no
 * event follows by itself. Events come from fire(), which runs the handler set for them.
 * HeadlessAds keeps each advert it creates, so get() still finds one after dispose().
 */
#include "platform/headless/headless_ads.h"

namespace tw {

void HeadlessInterstitial::registerWith(Object& owner) {
    owner_ = owner.id();
    journal_.add("ads register " + std::to_string(number_) + " " + owner.name());
}

void HeadlessInterstitial::load() { journal_.add("ads load " + std::to_string(number_)); }

void HeadlessInterstitial::show() {
    // Showing a disposed advert is still journalled, with a mark that tells it apart.
    journal_.add("ads show " + std::to_string(number_) + (disposed_ ? " (disposed)" : ""));
}

void HeadlessInterstitial::dispose() {
    disposed_ = true;
    journal_.add("ads dispose " + std::to_string(number_));
}

// Drops the owner and all handlers but keeps the advert listed, so a later fire() runs nothing and
// returns false.
void HeadlessInterstitial::orphan() {
    owner_ = 0;
    loaded_ = impression_ = clicked_ = closed_ = destroyed_ = nullptr;
    failed_ = nullptr;
}

bool HeadlessInterstitial::fire(AdEvent event, const std::string& error) {
    // Handlers are copied before they run: one may replace the handlers of
    // this very interstitial.
    auto run = [](std::function<void()> h) {
        if (h) h();
        // Tells whether a handler was set, not how it fared.
        return bool(h);
    };
    switch (event) {
        case AdEvent::Loaded: return run(loaded_);
        case AdEvent::Impression: return run(impression_);
        case AdEvent::Clicked: return run(clicked_);
        case AdEvent::Closed: return run(closed_);
        case AdEvent::Destroyed: return run(destroyed_);
        case AdEvent::Failed: {
            // This handler takes the error text, so it cannot go through `run` and is copied by
            // hand.
            auto h = failed_;
            if (h) h(error);
            return bool(h);
        }
    }
    return false;
}

std::shared_ptr<Interstitial> HeadlessAds::create(const std::string& placementId) {
    // Numbers start at 1 and follow creation order, so advert 1 sits at index 0, as get() expects.
    int number = int(all_.size()) + 1;
    all_.push_back(std::make_shared<HeadlessInterstitial>(journal_, number));
    journal_.add("ads create " + placementId + " " + std::to_string(number));
    return all_.back();
}

HeadlessInterstitial* HeadlessAds::get(int number) const {
    if (number < 1 || number > int(all_.size())) return nullptr;
    return all_[std::size_t(number - 1)].get();
}

void HeadlessAds::orphanAll() {
    for (auto& i : all_) i->orphan();
}

}  // namespace tw
