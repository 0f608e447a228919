/*
 * Owns the object tree and drives the app one frame at a time. A frame delivers queued input,
 * starts and updates components, resumes sequences, draws, then destroys objects and loads a
 * screen, so destroy() and loadScreen() free nothing while handlers still run. Lists that outlive
 * a frame hold object ids, looked up again through find(), which gives null once an object is
 * gone. While an overlay suspends the app, a reduced frame skips components and sequences, and the
 * clock stands still.
 */
#include "engine/engine.h"

#include <algorithm>
#include <cassert>
#include <limits>
#include <utility>

#include "engine/component.h"
#include "engine/stand_in_services.h"
#include "engine/text.h"

namespace tw {

namespace {
// Skips an inactive object together with everything below it, in contrast to forEachComponent(),
// which also reaches inactive parts.
template <class F>
void forEachActiveComponent(Object& object, F&& f) {
    if (!object.activeSelf()) return;
    for (auto& c : object.components()) f(*c);
    for (auto& child : object.children()) forEachActiveComponent(*child, f);
}

template <class F>
void forEachComponent(Object& object, F&& f) {
    for (auto& c : object.components()) f(*c);
    for (auto& child : object.children()) forEachComponent(*child, f);
}

// Visits a parent before its children and siblings in list order; queueBack() relies on this
// order.
template <class F>
void forEachObject(Object& object, F&& f) {
    f(object);
    for (auto& child : object.children()) forEachObject(*child, f);
}
}  // namespace

Engine::Engine(Services services) : services_(services) {
    if (!services_.prefs || !services_.display || !services_.files || !services_.shareSheet) {
        standIns_ = std::make_unique<StandInServices>();
        standIns_->fillIn(services_);
    }
    root_ = std::make_unique<Object>(this, "", nullptr);
}

Engine::~Engine() {
    // Sequences go before the objects they work on. The tree is then freed by hand while the other
    // members still exist, because component destructors reach the scheduler through the engine.
    scheduler_.cancelAll();
    root_.reset();
}

void Engine::registerScreen(const std::string& name, ScreenBuilder builder) { screens_[name] = std::move(builder); }

bool Engine::hasScreen(const std::string& name) const { return screens_.count(name) != 0; }

// Only records the name; the load happens at the end of an ordinary frame. A second call before
// then replaces the first.
void Engine::loadScreen(const std::string& name) {
    trace("screen load " + name);
    pendingLoad_ = name;
    loadPending_ = true;
}

void Engine::loadScreenNow(const std::string& name) {
    // Drops a load that was still waiting, so it cannot replace this screen at the end of the
    // frame.
    loadPending_ = false;
    performLoad(name);
}

void Engine::quit() {
    trace("app quit");
    quit_ = true;
}

Object& Engine::addTopLevel(const std::string& name) { return root_->addChild(name); }

void Engine::markSurvive(Object& topLevel) {
    assert(topLevel.parent() == root_.get() && "markSurvive: only a top-level object can survive loads");
    // Marking the same object twice leaves one entry.
    for (ObjectId id : survivors_)
        if (id == topLevel.id()) return;
    survivors_.push_back(topLevel.id());
}

void Engine::setLayout(Object& topLevel, std::function<void(int w, int h)> layout) {
    assert(topLevel.parent() == root_.get() && "setLayout: only a top-level object has a layout pass");
    Display* d = services_.display;
    // Runs the layout at once, so the object is placed before the first resize.
    if (d) layout(d->width(), d->height());
    layouts_.emplace_back(topLevel.id(), std::move(layout));
}

void Engine::displayResized() {
    Display* d = services_.display;
    if (!d) return;
    // Entries of destroyed objects are dropped first, since their callbacks may refer to things
    // that went with them.
    std::erase_if(layouts_, [&](auto& entry) { return !find(entry.first); });
    for (auto& entry : layouts_) entry.second(d->width(), d->height());
}

void Engine::destroy(Object& object) {
    assert(object.parent() && "destroy: the scene root cannot be destroyed");
    // Storing the id makes repeated requests harmless: the second lookup finds nothing and is
    // skipped.
    destroyRequests_.push_back(object.id());
}

Object* Engine::find(ObjectId id) const {
    auto it = objects_.find(id);
    return it == objects_.end() ? nullptr : it->second;
}

ObjectId Engine::registerObject(Object* object) {
    // Ids only count up, so a stale id finds null and not a newer object.
    ObjectId id = nextId_++;
    objects_[id] = object;
    return id;
}

void Engine::unregisterObject(ObjectId id) { objects_.erase(id); }

// The taken callback runs only if the click reaches its handlers. A stamp of 5,000,000 with
// 2,000,000 suspended so far is stored as 3,000,000.
void Engine::queueClick(ObjectId button, std::optional<std::int64_t> atUs, std::function<void()> taken) {
    // A stamp is a platform clock reading: the suspended time comes off, as in clockUs().
    input_.push_back(
        {InputEvent::Click, button, {}, false, atUs ? *atUs - suspendedTotalUs_ : clockUs(), std::move(taken)});
}

// Clicks every active, interactable button that lists the action, and returns how many were
// queued. Delivery checks each of them again.
int Engine::queueKeyAction(std::string_view action, std::optional<std::int64_t> atUs) {
    std::vector<ObjectId> targets;
    forEachObject(*root_, [&](Object& o) {
        if (!o.button || !o.button->interactable) return;
        if (std::find(o.button->keys.begin(), o.button->keys.end(), action) == o.button->keys.end()) return;
        if (o.activeInHierarchy()) targets.push_back(o.id());
    });
    for (ObjectId id : targets) queueClick(id, atUs);
    return static_cast<int>(targets.size());
}

// Unlike queueKeyAction(), this clicks one button at most: the last match in tree order. During a
// suspension only buttons under the overlay qualify.
bool Engine::queueBack(std::optional<std::int64_t> atUs) {
    ObjectId top = 0;
    forEachObject(*root_, [&](Object& o) {
        if (!o.button || !o.button->interactable || !o.activeInHierarchy()) return;
        if (std::find(o.button->keys.begin(), o.button->keys.end(), "back") == o.button->keys.end()) return;
        if (suspendedBy_ && !underOverlay(&o)) return;
        top = o.id();  // drawn after the ones before it
    });
    if (top) queueClick(top, atUs);
    return top != 0;
}

std::int64_t Engine::rawClockUs() const { return services_.clock ? services_.clock->nowUs() : 0; }

// Time without the suspended stretches. Suspended at 10 s with 2 s already taken off, it stays at
// 8 s; if resume() comes at 15 s, the total grows to 7 s and the clock goes on from 8 s without a
// jump.
std::int64_t Engine::clockUs() const { return (suspendedBy_ ? suspendedAtUs_ : rawClockUs()) - suspendedTotalUs_; }

// Inside a click handler this is the moment of the click, not of its delivery, so a slow frame
// does not shift measured times.
std::int64_t Engine::inputTimeUs() const { return deliveringAtUs_ ? *deliveringAtUs_ : clockUs(); }
void Engine::queueTextEdit(ObjectId field, std::string text) {
    // Every source of text (typing, a paste, a script) meets one rule here.
    input_.push_back({InputEvent::Text, field, cleanFieldText(std::move(text)), false, 0, {}});
}
void Engine::queueFocus(bool focused) { input_.push_back({InputEvent::Focus, 0, {}, focused, 0, {}}); }

void Engine::post(std::function<void()> fn) {
    {
        std::lock_guard<std::mutex> lock(postedMutex_);
        posted_.push_back(std::move(fn));
    }
    // Called after the lock is released, so the listener may call post() or hasPendingInput()
    // without deadlock.
    if (postListener_) postListener_();
}

void Engine::wakeAt(double engineTime) {
    // The earliest request wins. Each frame clears it, so whoever still needs a wake-up must ask
    // again.
    if (!wakeRequested_ || engineTime < wakeAt_) wakeAt_ = engineTime;
    wakeRequested_ = true;
}

double Engine::nextDueTime() const {
    // Nothing falls due during a suspension, because engine time does not advance.
    if (suspendedBy_) return std::numeric_limits<double>::infinity();
    double due = scheduler_.nextDue();
    if (wakeRequested_ && wakeAt_ < due) due = wakeAt_;
    return due;
}

bool Engine::hasPendingInput() const {
    if (!input_.empty()) return true;
    std::lock_guard<std::mutex> lock(postedMutex_);
    return !posted_.empty();
}

bool Engine::needsEveryFrame() const {
    if (suspendedBy_) return hasPendingInput();
    return loadPending_ || startPending_ || scheduler_.hasPerFrameWaits() || hasPendingInput();
}

void Engine::suspendUnder(ObjectId overlay) {
    // A second overlay takes over the suspension but keeps the first start time, so the whole
    // stretch is taken off on resume().
    if (!suspendedBy_) suspendedAtUs_ = rawClockUs();
    suspendedBy_ = overlay;
}

void Engine::resume() {
    if (!suspendedBy_) return;
    suspendedTotalUs_ += rawClockUs() - suspendedAtUs_;
    suspendedBy_ = 0;
}

// Covers an overlay that was destroyed without a call to resume(), which would otherwise leave the
// app frozen.
void Engine::endSuspensionIfGone() {
    if (suspendedBy_ && !find(suspendedBy_)) resume();
}

bool Engine::underOverlay(const Object* o) const {
    for (; o; o = o->parent())
        if (o->id() == suspendedBy_) return true;
    return false;
}

void Engine::suspendedFrame() {
    // Frames and time stand still for everything below the overlay; the
    // frame count moves on so the window's per-frame bookkeeping holds.
    ++frameCount_;
    wakeRequested_ = false;
    countdownHint_ = 0;
    clockRunning_ = false;
    deliverInput();
    if (presenter_) presenter_->draw(*this);
    // Destroying comes before the check, so closing the overlay ends the suspension within this
    // same frame.
    processDestroyRequests();
    endSuspensionIfGone();
}

void Engine::frame(float dt) {
    endSuspensionIfGone();
    if (suspendedBy_) {
        suspendedFrame();
        return;
    }
    ++frameCount_;
    wakeRequested_ = false;
    countdownHint_ = 0;
    clockRunning_ = false;
    // Input handlers run before time advances, so a sequence they start sees the new frame number
    // with the old time. The clock is set again once dt is added.
    scheduler_.setClock(frameCount_, time_);
    deliverInput();

    deltaTime_ = dt;
    time_ += dt;
    scheduler_.setClock(frameCount_, time_);
    runComponents();

    scheduler_.resumeDue(frameCount_, time_);
    if (presenter_) presenter_->draw(*this);
    scheduler_.resumeEndOfFrame();

    // Requested destructions come before the load, so the old objects are gone before the next
    // screen is built.
    processDestroyRequests();
    if (loadPending_) {
        loadPending_ = false;
        performLoad(pendingLoad_);
    }
}

// Runs posted functions first, then input. Input queued by a posted function is still delivered in
// this call, but anything the event handlers queue waits for the next one, which rules out an
// endless loop.
void Engine::deliverInput() {
    std::vector<std::function<void()>> posted;
    {
        std::lock_guard<std::mutex> lock(postedMutex_);
        posted.swap(posted_);
    }
    for (auto& fn : posted) fn();

    std::vector<InputEvent> events;
    events.swap(input_);
    for (InputEvent& ev : events) {
        switch (ev.kind) {
            case InputEvent::Focus: {
                // Collected before calling, because a handler may change the tree. The flag is
                // read again since an earlier handler may have disabled a later component.
                std::vector<Component*> active;
                forEachActiveComponent(*root_, [&](Component& c) { active.push_back(&c); });
                for (Component* c : active)
                    if (c->isActive()) c->onApplicationFocus(ev.focused);
                break;
            }
            case InputEvent::Click: {
                Object* o = find(ev.target);
                // The button may have been destroyed, hidden or disabled since the click was
                // queued. Such a click is dropped, and its taken callback does not run.
                if (!o || !o->button || !o->button->interactable || !o->activeInHierarchy()) break;
                if (suspendedBy_ && !underOverlay(o)) break;
                std::vector<Binding> bindings = o->button->onClick;  // a handler may rebind
                deliveringAtUs_ = ev.atUs;
                for (Binding& b : bindings) b.call();
                deliveringAtUs_.reset();
                if (ev.taken) ev.taken();
                break;
            }
            case InputEvent::Text: {
                Object* o = find(ev.target);
                if (!o || !o->inputField || !o->activeInHierarchy()) break;
                if (suspendedBy_ && !underOverlay(o)) break;
                // Stored before the handlers run, so they read the new text.
                o->inputField->text = std::move(ev.text);
                std::vector<Binding> bindings = o->inputField->onEdit;
                for (Binding& b : bindings) b.call();
                break;
            }
        }
    }
}

void Engine::runComponents() {
    // Destruction is deferred to the end of the frame, so these pointers stay
    // valid through both passes; activity is checked again before each call.
    startPending_ = false;
    std::vector<Component*> active;
    active.reserve(64);
    forEachActiveComponent(*root_, [&](Component& c) { active.push_back(&c); });
    // Every due start() in the list runs before the first update(), so an update can rely on what
    // other components set up.
    for (Component* c : active)
        if (c->isActive()) c->runStartIfDue();
    for (Component* c : active)
        if (c->isActive()) c->update();
}

void Engine::processDestroyRequests() {
    // Loops because an onDisable() hook may request further destructions. The whole subtree is
    // disabled before any of it is freed, so the hooks can still reach their neighbours.
    while (!destroyRequests_.empty()) {
        std::vector<ObjectId> ids;
        ids.swap(destroyRequests_);
        for (ObjectId id : ids) {
            Object* o = find(id);
            if (!o || !o->parent()) continue;
            forEachComponent(*o, [](Component& c) { c.runDisable(); });
            std::erase(survivors_, id);
            o->parent()->destroyChild(o);
        }
    }
}

// Replaces the top-level objects that are not marked as survivors. The old ones are disabled and
// freed before the builder runs, then the new ones go through awake, enable and audio in that
// order.
void Engine::performLoad(const std::string& name) {
    auto it = screens_.find(name);
    assert(it != screens_.end() && "loadScreen: no screen of that name is registered");
    if (it == screens_.end()) return;

    // Gathered in a list of its own because destroyChild() changes the one being walked.
    std::vector<Object*> old;
    for (auto& child : root_->children()) {
        bool survives = false;
        for (ObjectId id : survivors_) survives = survives || id == child->id();
        if (!survives) old.push_back(child.get());
    }
    for (Object* o : old) forEachComponent(*o, [](Component& c) { c.runDisable(); });
    for (Object* o : old) root_->destroyChild(o);

    previousScreen_ = std::exchange(currentScreen_, name);
    // With two survivors left this is 2, so the new screen and whatever else the builder adds at
    // top level start at index 2.
    std::size_t firstNew = root_->children().size();
    building_ = true;
    Object& screen = root_->addChild(name);
    it->second(*this, screen);
    building_ = false;

    std::vector<Object*> built;
    for (std::size_t i = firstNew; i < root_->children().size(); ++i) built.push_back(root_->children()[i].get());
    // Awake reaches inactive components as well and finishes for the built objects before the
    // first onEnable().
    for (Object* o : built) forEachComponent(*o, [](Component& c) { c.runAwake(); });
    for (Object* o : built) {
        std::vector<Component*> active;
        forEachActiveComponent(*o, [&](Component& c) { active.push_back(&c); });
        // Checked again because an earlier onEnable() may have switched this object off.
        for (Component* c : active)
            if (c->object().activeInHierarchy()) c->runEnable();
    }
    // Handles destructions requested while building or enabling, so those objects never start
    // their sound.
    processDestroyRequests();

    if (services_.audio) {
        for (std::size_t i = firstNew; i < root_->children().size(); ++i)
            forEachObject(*root_->children()[i], [&](Object& obj) {
                if (obj.audio && obj.audio->playOnCreate && obj.activeInHierarchy()) services_.audio->switchOn(obj);
            });
    }
    // An overlay that holds the app suspended (an advert shown as the players
    // leave a screen) stays above the new screen: under it, its close button
    // could not be hit and nothing would ever resume the app.
    if (Object* overlay = suspendedBy_ ? find(suspendedBy_) : nullptr; overlay && overlay->parent() == root_.get())
        root_->moveChildToEnd(overlay);
}

}  // namespace tw
