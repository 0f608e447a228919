// The frame loop. Engine::frame(dt) runs, in this order: input (posted tasks,
// focus, clicks, text edits), time, start()/update(), due sequences, draw,
// end-of-frame waiters, then a requested screen load or quit.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/scene.h"
#include "engine/scheduler.h"
#include "engine/services.h"

namespace tw {

class Engine;
using ScreenBuilder = std::function<void(Engine&, Object& screen)>;

// Draws the scene at step 5 of a frame; the headless backend draws nothing.
class Presenter {
public:
    virtual ~Presenter() = default;
    virtual void draw(Engine& engine) = 0;
};

class Engine {
public:
    explicit Engine(Services services);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    Services& services() { return services_; }
    void setPresenter(Presenter* presenter) { presenter_ = presenter; }
    // Receives engine-level platform calls: "screen load NAME", "app quit".
    void setTrace(std::function<void(const std::string&)> trace) { trace_ = std::move(trace); }

    void registerScreen(const std::string& name, ScreenBuilder builder);
    bool hasScreen(const std::string& name) const;
    // Requests a load; it happens at the end of the current (or next) frame.
    void loadScreen(const std::string& name);
    // Builds a screen at once, outside any frame (start-up and tests).
    void loadScreenNow(const std::string& name);
    const std::string& currentScreen() const { return currentScreen_; }
    // The screen the current one was loaded from ("" for the first).
    const std::string& previousScreen() const { return previousScreen_; }
    void quit();
    bool quitRequested() const { return quit_; }

    void frame(float dt);

    float deltaTime() const { return deltaTime_; }
    double time() const { return time_; }
    std::uint64_t frameCount() const { return frameCount_; }

    // Scene. Top-level objects are the screen's own and survivors.
    Object& root() { return *root_; }
    Object& addTopLevel(const std::string& name);
    void markSurvive(Object& topLevel);  // asserts it is top-level
    // A layout pass of a top-level object: sets rects (and turns) for a display
    // of w x h pixels. It runs once when installed and again after every
    // displayResized(), until the object is destroyed.
    void setLayout(Object& topLevel, std::function<void(int w, int h)> layout);
    // The display changed size: every layout pass runs again.
    void displayResized();
    void destroy(Object& object);     // deferred to the end of the frame step
    Object* find(ObjectId id) const;  // nullptr once destroyed
    Scheduler& scheduler() { return scheduler_; }

    // Input, delivered in the next frame's input step. A click carries the
    // platform monotonic clock's reading (µs) at which the press happened;
    // without one it is stamped with the clock's reading when it is queued.
    // Time spent suspended (suspendUnder) is taken off a given stamp, so it
    // compares with clockUs() and inputTimeUs().
    // `taken` runs when the click is delivered, after its handlers; never
    // when delivery finds the button inactive or not interactable (another
    // click queued before it may have changed that).
    void queueClick(ObjectId button, std::optional<std::int64_t> atUs = std::nullopt,
                    std::function<void()> taken = {});
    // A key bound to `action`: a click, exactly as a tap, on each button bound
    // to it that is active in the hierarchy and interactable now (delivery
    // checks both again). Returns how many clicks were queued.
    int queueKeyAction(std::string_view action, std::optional<std::int64_t> atUs = std::nullopt);
    // The Back key (Escape): a click on the topmost button bound to "back"
    // that is active and interactable (under the advert that suspends the
    // app, if one does), which closes the advert, panel or question it is
    // on. False when there is none: then Back is the app's own key.
    bool queueBack(std::optional<std::int64_t> atUs = std::nullopt);
    // While a click's handlers run: that click's timestamp. Otherwise the
    // monotonic clock's reading now, less the time spent suspended (0 without
    // a clock service).
    std::int64_t inputTimeUs() const;
    std::int64_t clockUs() const;
    void queueTextEdit(ObjectId field, std::string text);
    void queueFocus(bool focused);
    // Thread-safe: runs fn on the main thread in the next input step.
    void post(std::function<void()> fn);
    // Called on the posting thread after each post(), so a sleeping frame
    // loop can wake up; set once before other threads post.
    void setPostListener(std::function<void()> listener) { postListener_ = std::move(listener); }

    // A platform overlay (a full-screen advert) covers the app, as another
    // activity covers a paused phone app: until `overlay` is destroyed or
    // resume() is called, a frame only delivers input to the overlay's own
    // objects (focus reports and posted work too), draws and destroys; no
    // time passes, nothing updates, no sequence resumes, no screen loads.
    // clockUs() stands still meanwhile, so time measured with it excludes the
    // overlay's time as frame time does.
    void suspendUnder(ObjectId overlay);
    void resume();
    bool suspended() const { return suspendedBy_ != 0; }
    ObjectId suspendedBy() const { return suspendedBy_; }  // 0 when not suspended

    // Frame scheduling: when something next needs a frame. Components call
    // wakeAt() during update() to say when their display next changes.
    void wakeAt(double engineTime);
    // Earliest engine time a frame is due (sequence deadlines, wakeAt
    // requests), or +inf when nothing is timed.
    double nextDueTime() const;
    // True while a frame is needed every display refresh (nextFrame, until
    // and end-of-frame waiters, input or posted work pending).
    bool needsEveryFrame() const;
    // Components with a running float countdown report its largest magnitude
    // (seconds) in update(); the desktop frame clock hands out the next frame
    // times on the finest grid on which such a countdown subtracts exactly.
    void hintCountdown(double magnitude) { countdownHint_ = std::max(countdownHint_, magnitude); }
    double countdownHint() const { return countdownHint_; }
    // A component whose clock is running says so in update(), every frame;
    // the desktop keeps the screen awake while a clock ran in the last frame.
    void markClockRunning() { clockRunning_ = true; }
    bool clockRanLastFrame() const { return clockRunning_; }
    bool hasPendingInput() const;
    // A component became active before its start(): the next frame runs it.
    void requestStart() { startPending_ = true; }

    // Scene bookkeeping (used by Object).
    ObjectId registerObject(Object* object);
    void unregisterObject(ObjectId id);
    bool building() const { return building_; }

private:
    void deliverInput();
    void suspendedFrame();
    void endSuspensionIfGone();
    std::int64_t rawClockUs() const;
    bool underOverlay(const Object* o) const;
    void runComponents();
    void processDestroyRequests();
    void performLoad(const std::string& name);
    void trace(const std::string& line) {
        if (trace_) trace_(line);
    }

    std::unique_ptr<class StandInServices> standIns_;  // for the always-present services not given
    Services services_;
    Presenter* presenter_ = nullptr;
    std::function<void(const std::string&)> trace_;
    std::map<std::string, ScreenBuilder> screens_;
    std::string currentScreen_;
    std::string previousScreen_;
    std::string pendingLoad_;
    bool loadPending_ = false;
    bool quit_ = false;
    bool building_ = false;

    float deltaTime_ = 0;
    double time_ = 0;
    std::uint64_t frameCount_ = 0;
    double wakeAt_ = 0;
    bool wakeRequested_ = false;
    double countdownHint_ = 0;
    bool clockRunning_ = false;
    bool startPending_ = false;
    ObjectId suspendedBy_ = 0;
    std::int64_t suspendedAtUs_ = 0;     // the raw clock when the suspension began
    std::int64_t suspendedTotalUs_ = 0;  // raw clock time spent suspended before

    ObjectId nextId_ = 1;
    std::unordered_map<ObjectId, Object*> objects_;
    std::unique_ptr<Object> root_;
    std::vector<ObjectId> survivors_;
    std::vector<std::pair<ObjectId, std::function<void(int, int)>>> layouts_;
    std::vector<ObjectId> destroyRequests_;
    Scheduler scheduler_;

    struct InputEvent {
        enum Kind { Click, Text, Focus } kind;
        ObjectId target = 0;
        std::string text;
        bool focused = false;
        std::int64_t atUs = 0;
        std::function<void()> taken;
    };
    std::optional<std::int64_t> deliveringAtUs_;
    std::vector<InputEvent> input_;
    mutable std::mutex postedMutex_;
    std::vector<std::function<void()>> posted_;
    std::function<void()> postListener_;
};

}  // namespace tw
