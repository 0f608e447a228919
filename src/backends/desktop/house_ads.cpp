/*
 * Stands in for an advertising SDK: a load is a timed wait followed by a reachability check, and a
 * show puts the overlay up. load() and show() move an AdState through its phases and refuse calls
 * that do not fit the current one. Delayed tasks go through Context::after to the main thread,
 * where they check the state again before deliver() calls the app's handlers. Interstitials, tasks
 * and overlay callbacks hold the Context weakly but share the AdState, so they can outlast
 * HouseAds and then find nothing to do.
 */
#include "backends/desktop/house_ads.h"

#include <condition_variable>
#include <map>
#include <mutex>
#include <random>
#include <thread>

#include "backends/desktop/house_ad_overlay.h"
#include "backends/desktop/stderr_log.h"

namespace tw {

namespace {

// Hands tasks to the engine's main thread once their delay has passed. The
// tasks are only moved here, never run or destroyed, so whatever they hold
// is released on the main thread.
class DelayedPoster {
public:
    explicit DelayedPoster(Engine& engine) : engine(engine), thread([this] { run(); }) {}
    // Jobs still waiting are dropped, not posted: they are destroyed with the map after the join,
    // on the thread that destroys the poster.
    ~DelayedPoster() {
        {
            // Under the mutex, so the change cannot fall between the worker's check of stop and
            // its wait; the notify would then be lost and join() would hang.
            std::lock_guard<std::mutex> lock(mutex);
            stop = true;
        }
        wake.notify_one();
        thread.join();
    }

    void postAfter(std::chrono::milliseconds delay, std::function<void()> task) {
        {
            std::lock_guard<std::mutex> lock(mutex);
            // Sorted by due time; jobs due at the same instant keep the order they were posted in.
            jobs.emplace(std::chrono::steady_clock::now() + delay, std::move(task));
        }
        // The new job may be due before the one the worker is sleeping towards, so the worker has
        // to look at the front again.
        wake.notify_one();
    }

private:
    void run() {
        std::unique_lock<std::mutex> lock(mutex);
        // After a wait the loop starts over instead of assuming why it woke: it may be a stop, an
        // earlier job, the due time or a spurious wake-up.
        while (!stop) {
            if (jobs.empty()) {
                wake.wait(lock);
                continue;
            }
            auto due = jobs.begin()->first;
            if (std::chrono::steady_clock::now() < due) {
                wake.wait_until(lock, due);
                continue;
            }
            engine.post(std::move(jobs.begin()->second));
            jobs.erase(jobs.begin());
        }
    }

    Engine& engine;
    std::mutex mutex;
    std::condition_variable wake;
    std::multimap<std::chrono::steady_clock::time_point, std::function<void()>> jobs;
    bool stop = false;
    std::thread thread;  // last: starts once the rest is built
};

// load() leads to Loading from any phase but Showing, and from there to Loaded or Failed. show()
// needs Loaded and goes to Showing, and the close button to Shown. An advert is therefore shown
// once per load.
enum class Phase { Fresh, Loading, Loaded, Failed, Showing, Shown };

// One interstitial's state. Touched only on the main thread; shared by the
// handle the app holds, its pending loads and its overlay, so a replaced
// interstitial still reports its load as an SDK's would.
struct AdState {
    // 0 until registerWith() is called; deliver() drops callbacks until then.
    ObjectId owner = 0;
    std::function<void()> loaded, impression, clicked, closed, activityDestroyed;
    std::function<void(const std::string&)> failedToLoad;
    Phase phase = Phase::Fresh;
    bool disposed = false;
    // 0 whenever no overlay is up, which is how late taps are recognised.
    ObjectId overlay = 0;
};

}  // namespace

struct HouseAds::Context {
    Context(Engine& engine, Network& network, UrlOpener& urls, std::string link, std::chrono::milliseconds delay,
            DelayedPost post)
        : engine(engine),
          network(network),
          urls(urls),
          moreGamesLink(std::move(link)),
          loadDelay(delay),
          postAfter(std::move(post)),
          poster(postAfter ? nullptr : std::make_unique<DelayedPoster>(engine)) {}
    void after(std::chrono::milliseconds delay, std::function<void()> task) {
        if (postAfter) postAfter(delay, std::move(task));
        else poster->postAfter(delay, std::move(task));
    }
    Engine& engine;
    Network& network;
    UrlOpener& urls;
    std::string moreGamesLink;
    std::chrono::milliseconds loadDelay;
    // Must stay declared before poster, whose initialiser tests this member to decide whether a
    // worker thread is needed.
    DelayedPost postAfter;
    std::unique_ptr<DelayedPoster> poster;  // without postAfter
};

namespace {

// Runs one of the app's handlers, only while its registered object exists.
template <class Handler, class... Args>
void deliver(Engine& engine, const AdState& state, const Handler& handler, const Args&... args) {
    if (!handler || state.owner == 0 || !engine.find(state.owner)) return;
    Handler call = handler;  // the handler may replace what it was called through
    call(args...);
}

class HouseInterstitial : public Interstitial {
public:
    explicit HouseInterstitial(std::weak_ptr<HouseAds::Context> context) : context(std::move(context)) {}

    void registerWith(Object& owner) override { state->owner = owner.id(); }
    void onLoaded(std::function<void()> h) override { state->loaded = std::move(h); }
    void onFailedToLoad(std::function<void(const std::string&)> h) override { state->failedToLoad = std::move(h); }
    void onImpression(std::function<void()> h) override { state->impression = std::move(h); }
    void onClicked(std::function<void()> h) override { state->clicked = std::move(h); }
    void onClosed(std::function<void()> h) override { state->closed = std::move(h); }
    void onActivityDestroyed(std::function<void()> h) override { state->activityDestroyed = std::move(h); }

    void load() override {
        auto ctx = context.lock();
        if (!ctx) return;
        if (state->disposed || state->phase == Phase::Showing) {
            reportBackendProblem(state->disposed ? "house ads: load refused: the interstitial is disposed"
                                                 : "house ads: load refused: the interstitial is showing");
            return;
        }
        // A second load() while one is pending queues a second task, but reports once: with a 500
        // ms delay, calls at 0 and 100 ms give one callback at about 500 ms, and the task at 600
        // ms finds the phase no longer Loading.
        state->phase = Phase::Loading;
        ctx->after(ctx->loadDelay, [weak = context, s = state] {
            auto ctx = weak.lock();
            if (!ctx || s->disposed || s->phase != Phase::Loading) return;
            // Asked here, on the main thread, like every other reachability question.
            if (!ctx->network.reachable()) {
                // The phase changes before the handler runs, so the handler may call load() again
                // at once.
                s->phase = Phase::Failed;
                deliver(ctx->engine, *s, s->failedToLoad, std::string("Network unreachable"));
                return;
            }
            s->phase = Phase::Loaded;
            deliver(ctx->engine, *s, s->loaded);
        });
    }

    void show() override {
        auto ctx = context.lock();
        if (!ctx) return;
        if (state->disposed) {
            reportBackendProblem("house ads: show refused: the interstitial is disposed");
            return;
        }
        if (state->phase != Phase::Loaded) {
            reportBackendProblem("house ads: show refused: no advert is loaded");
            return;
        }
        state->phase = Phase::Showing;
        std::weak_ptr<HouseAds::Context> weak = context;
        auto s = state;
        HouseAdOverlay& overlay = showHouseAdOverlay(
            ctx->engine,
            [weak, s] {
                auto ctx = weak.lock();
                // The overlay object lives on until the end of the frame in which it is closed, so
                // a tap on the advert can still arrive after the close.
                if (!ctx || s->overlay == 0) return;
                ctx->urls.open(ctx->moreGamesLink);
                deliver(ctx->engine, *s, s->clicked);
            },
            [weak, s] {
                auto ctx = weak.lock();
                if (!ctx || s->overlay == 0) return;  // a second tap in the same frame
                // Overlay id and phase are settled before the app hears of the close: a handler
                // that calls load() straight away would be refused if the phase were still
                // Showing.
                closeOverlay(ctx->engine, *s);
                s->phase = Phase::Shown;
                deliver(ctx->engine, *s, s->closed);
                deliver(ctx->engine, *s, s->activityDestroyed);
            });
        state->overlay = overlay.object().id();
        // Posted rather than called here, so the app's handler does not run inside its own call to
        // show().
        ctx->engine.post([weak, s] {
            if (auto ctx = weak.lock(); ctx && s->phase == Phase::Showing) deliver(ctx->engine, *s, s->impression);
        });
    }

    // Takes a visible overlay down without running the closed or activityDestroyed handlers. A
    // pending load sees the flag and ends without a callback.
    void dispose() override {
        if (state->disposed) return;
        state->disposed = true;
        if (auto ctx = context.lock(); ctx && state->overlay != 0) closeOverlay(ctx->engine, *state);
    }

    bool disposed() const override { return state->disposed; }

private:
    static void closeOverlay(Engine& engine, AdState& s) {
        closeHouseAdOverlay(engine, s.overlay);
        s.overlay = 0;
    }

    std::weak_ptr<HouseAds::Context> context;
    std::shared_ptr<AdState> state = std::make_shared<AdState>();
};

// Gives 32 hex digits: 8 draws, each supplying its low 16 bits as 4 digits, lowest first. A draw
// ending in 0x1a2b adds "b2a1".
std::string randomInstallId() {
    std::random_device device;
    std::string id;
    static constexpr char kHex[] = "0123456789abcdef";
    for (int i = 0; i < 8; ++i) {
        unsigned v = device();
        for (int n = 0; n < 4; ++n, v >>= 4) id.push_back(kHex[v & 0xf]);
    }
    return id;
}

}  // namespace

HouseAds::HouseAds(Engine& engine, PreferenceStore& prefs, Network& network, UrlOpener& urls,
                   std::string moreGamesLink, std::chrono::milliseconds loadDelay, DelayedPost postAfter)
    : prefs(prefs),
      context(std::make_shared<Context>(engine, network, urls, std::move(moreGamesLink), loadDelay,
                                        std::move(postAfter))) {}

// Drops the owning reference to the Context. If a callback holds a locked one at that moment, the
// Context, and the worker with it, lasts until that callback returns.
HouseAds::~HouseAds() = default;

void HouseAds::initialise() {
    if (prefs.getString(kInstallIdKey).empty()) prefs.setString(kInstallIdKey, randomInstallId());
}

// The placement id makes no difference; each call gives an interstitial with a fresh state of its
// own.
std::shared_ptr<Interstitial> HouseAds::create(const std::string&) {
    return std::make_shared<HouseInterstitial>(context);
}

}  // namespace tw
