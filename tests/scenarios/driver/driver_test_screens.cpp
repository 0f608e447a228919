// Small components whose every field shows one platform call or one step of
// the frame, so a scenario can check the driver command by command.
#include "driver_test_screens.h"

#include <memory>
#include <string>
#include <utility>

#include "engine/component.h"
#include "engine/java_bridge.h"
#include "engine/png.h"
#include "engine/services.h"

namespace tw {

namespace {

// The main probe: a delayed click, a panel that hides its own button, a name
// field, keys, network, focus, screen facts, sharing and loading.
class Probe : public Component {
public:
    std::string_view className() const override { return "probe"; }

    // buildDriverTest sets these six after adding the component. The handlers use them without a
    // null check, so a new screen carrying a Probe must set them too.
    Object* panel = nullptr;
    Object* title = nullptr;
    Object* okBtn = nullptr;
    Object* nameField = nullptr;
    Object* swatch = nullptr;
    Object* sound = nullptr;

    bool started = false;
    int clicks = 0;
    int escapeFrames = 0;
    float elapsed = 0;
    float frameTime = 0;
    int framesSeen = 0;
    std::string name;
    bool focused = true;
    bool online = false;
    bool onDevice = false;
    int screenWidth = 0;
    int screenHeight = 0;
    int okPressedAtMs = 0;  // the monotonic clock, from its first reading
    int clockMs = 0;

    // The handler names must match the strings buildDriverTest passes to addButton and bindEdit;
    // rename them in both places.
    void describe(Inspector& ins) override {
        ins.ref("panel", panel);
        ins.ref("title", title);
        ins.ref("okBtn", okBtn);
        ins.ref("nameField", nameField);
        ins.ref("swatch", swatch);
        ins.ref("sound", sound);
        // Null in every state, so a scenario can see how an unset reference is shown.
        ins.ref("missing", static_cast<Object*>(nullptr));
        ins.handler("OnOkClick", [this] { OnOkClick(); });
        ins.handler("OnHideClick", [this] { OnHideClick(); });
        ins.handler("OnNameEdit", [this] { OnNameEdit(); });
        ins.handler("OnNextClick", [this] { engine().loadScreen("DriverOther"); });
        ins.handler("OnQuitClick", [this] { engine().quit(); });
        ins.handler("OnShareClick", [this] { OnShareClick(); });
        ins.field("started", started);
        ins.field("clicks", clicks);
        ins.field("escapeFrames", escapeFrames);
        ins.field("elapsed", elapsed);
        ins.field("frameTime", frameTime);
        ins.field("framesSeen", framesSeen);
        ins.field("name", name);
        ins.field("focused", focused);
        ins.field("online", online);
        ins.field("onDevice", onDevice);
        ins.field("screenWidth", screenWidth);
        ins.field("screenHeight", screenHeight);
        ins.field("okPressedAtMs", okPressedAtMs);
        ins.field("clockMs", clockMs);
    }

    void start() override { started = true; }
    void update() override {
        // elapsed adds up the frame times, while frameTime keeps only the latest one.
        elapsed += engine().deltaTime();
        frameTime = engine().deltaTime();
        ++framesSeen;
        // Counts updates with the key held, not presses: a key held over three updates adds 3.
        if (services().keys->isHeld("escape")) ++escapeFrames;
        online = services().network->reachable();
        onDevice = services().display->onDevice();
        screenWidth = services().display->width();
        screenHeight = services().display->height();
        clockMs = sinceFirstReading(engine().clockUs());
    }
    void onApplicationFocus(bool f) override { focused = f; }

    // The first caller, update or OnOkClick, sets the origin and gets 0, so both times share one
    // scale. With an origin of 5000000 us, a reading of 5250900 gives 250, the rest of the
    // division dropped.
    int sinceFirstReading(std::int64_t us) {
        if (!firstUs) firstUs = us;
        return int((us - firstUs) / 1000);
    }
    // Zero stands for no reading yet.
    std::int64_t firstUs = 0;

    void OnOkClick() {
        // Takes the time of the input, not of the frame that handles it, so okPressedAtMs and
        // clockMs may differ.
        okPressedAtMs = sinceFirstReading(engine().inputTimeUs());
        services().audio->playOnce(*sound);
        startSequence(waitForOkClick());
    }
    // The click is counted only after the wait, so a check made within 0.3 s of the press still
    // finds the old count and title.
    Sequence waitForOkClick() {
        okBtn->setScale(0.8f);
        co_await seconds(0.3);
        okBtn->setScale(1.0f);
        ++clicks;
        // The line break and the quotes make the title a text that has to be escaped when written
        // on one line.
        title->label->text = "clicked " + std::to_string(clicks) + "\n\"done\"";
        swatch->image->color = Color{10, 20, 30, 40};
    }
    // The Probe sits on the screen, not on the panel, so it goes on updating after its own button
    // has vanished with the panel.
    void OnHideClick() { panel->setActive(false); }
    void OnNameEdit() {
        name = nameField->inputField->text;
        services().prefs->setString("name", name);
    }
    // Calls the display, files, share sheet, links, Java bridge and log in a fixed order, so one
    // click shows them all in sequence.
    void OnShareClick() {
        Services& s = services();
        RgbImage image;
        // The picture is written only when the capture succeeds; the note is written either way,
        // and it alone is attached to the share.
        if (s.display->capture(s.display->width(), s.display->height(), image)) {
            std::string path = s.files->cacheDir() + "/shot.png";
            s.files->writeFile(path, encodePng(image));
        }
        std::string path = s.files->cacheDir() + "/note.txt";
        s.files->writeFile(path, {'h', 'i'});
        auto request = s.shareSheet->createRequest();
        request->addFile(path).setSubject("A subject").setText("two\nlines");
        request->share();
        s.urls->open("https://example.org/a*b");
        s.bridge->findClass("android.content.Intent");
        s.log->debug("shared");
    }
};

// Two of these sit on the screen; the first is bound to two buttons, of
// which only the second is active.
class Counter : public Component {
public:
    std::string_view className() const override { return "counter"; }
    int count = 0;
    void describe(Inspector& ins) override {
        ins.handler("OnCountClick", [this] { ++count; });
        ins.field("count", count);
    }
};

// Drives the advertising SDK the way an advert component does.
class AdUser : public Component {
public:
    std::string_view className() const override { return "aduser"; }
    int loaded = 0;
    int events = 0;
    std::string lastError;
    void describe(Inspector& ins) override {
        ins.handler("OnAdClick", [this] { makeInterstitial(); });
        ins.handler("OnShowClick", [this] {
            // Shows whichever interstitial was made last, since makeInterstitial replaces the one
            // held.
            if (ad) ad->show();
        });
        ins.field("loaded", loaded);
        ins.field("events", events);
        ins.field("lastError", lastError);
    }
    void awake() override {
        // The SDK is initialised before the first interstitial is created.
        services().ads->initialise();
        makeInterstitial();
    }
    // Runs once from awake and again on each OnAdClick. The loaded and events counts belong to the
    // component, so they carry on across interstitials.
    void makeInterstitial() {
        ad = services().ads->create("test-placement");
        ad->registerWith(object());
        ad->onLoaded([this] { ++loaded; });
        ad->onFailedToLoad([this](const std::string& e) { lastError = e; });
        ad->onImpression([this] { ++events; });
        ad->onClicked([this] { ++events; });
        // Closing disposes of the interstitial and isn't counted; events rises for impressions,
        // clicks and a destroyed activity.
        ad->onClosed([this] { ad->dispose(); });
        ad->onActivityDestroyed([this] { ++events; });
        // Loading comes last, so a report that arrives at once already finds its callbacks in
        // place.
        ad->load();
    }
    std::shared_ptr<Interstitial> ad;
};

// Survives loads; counts how often it has been enabled. Its interstitial is
// registered with a child that can be destroyed while the keeper lives on, so
// a report delivered after that would show in heard.
class Keeper : public Component {
public:
    std::string_view className() const override { return "keeper"; }
    Object* anchor = nullptr;
    int enables = 0;
    int heard = 0;
    void describe(Inspector& ins) override {
        ins.ref("anchor", anchor);
        ins.handler("OnDropAnchor", [this] {
            // The pointer is cleared as the object is handed over, so a second click does nothing
            // and describe never refers to a destroyed child.
            if (anchor) engine().destroy(*std::exchange(anchor, nullptr));
        });
        ins.field("enables", enables);
        ins.field("heard", heard);
    }
    // Needs anchor to be set. buildDriverTest assigns it after addComponent, so awake must not run
    // before the builder has got that far.
    void awake() override {
        ad = services().ads->create("keeper-placement");
        ad->registerWith(*anchor);
        ad->onLoaded([this] { ++heard; });
    }
    void onEnable() override { ++enables; }
    std::shared_ptr<Interstitial> ad;
};

// The stand-in launch screen: counts launches in the store.
class Launcher : public Component {
public:
    std::string_view className() const override { return "launcher"; }
    int launches = 0;
    void describe(Inspector& ins) override { ins.field("launches", launches); }
    void awake() override {
        // Reads, adds one and writes back, so the count carries over between runs that share a
        // store: a stored 4 shows as 5.
        launches = services().prefs->getInt("launches") + 1;
        services().prefs->setInt("launches", launches);
    }
};

// Leads back to DriverTest, so a scenario can leave that screen, have it built again and see what
// survived.
class Other : public Component {
public:
    std::string_view className() const override { return "other"; }
    void describe(Inspector& ins) override {
        ins.handler("OnBackClick", [this] { engine().loadScreen("DriverTest"); });
    }
};

// The handler is given by name and must be one that the owner's describe lists. The owner may sit
// on another object than the button's parent.
Object& addButton(Object& parent, const std::string& name, Component& owner, const char* handler) {
    Object& b = parent.addChild(name);
    b.button.emplace();
    bindClick(b, owner, handler);
    return b;
}

void buildDriverTest(Engine& engine, Object& screen) {
    Probe& probe = screen.addComponent<Probe>();
    Object& panel = screen.addChild("panel");
    Object& title = panel.addChild("title");
    title.label.emplace().text = "hello";
    Object& ok = addButton(panel, "okBtn", probe, "OnOkClick");
    addButton(panel, "hideBtn", probe, "OnHideClick");
    Object& locked = addButton(screen, "lockedBtn", probe, "OnNextClick");
    // Bound to a handler that changes the screen, so a click that wrongly got through would be
    // plain to see.
    locked.button->interactable = false;
    addButton(screen, "quitBtn", probe, "OnQuitClick");
    addButton(screen, "shareBtn", probe, "OnShareClick");
    Object& field = screen.addChild("nameField");
    field.inputField.emplace();
    bindEdit(field, probe, "OnNameEdit");
    Object& swatch = screen.addChild("swatch");
    // Four different channel values, turned into 10, 20, 30, 40 by an OK click, so swapped
    // channels would show.
    swatch.image.emplace().color = Color{1, 2, 3, 4};
    Object& sound = screen.addChild("btnClickSound");
    sound.audio.emplace().clip = "click";
    probe.panel = &panel;
    probe.title = &title;
    probe.okBtn = &ok;
    probe.nameField = &field;
    probe.swatch = &swatch;
    probe.sound = &sound;

    Object& counters = screen.addChild("counters");
    Counter& first = counters.addComponent<Counter>();
    Counter& second = counters.addComponent<Counter>();
    // Both buttons of the first counter raise the same count. The second counter has the same
    // class name and its own count, so a mix-up between the two shows.
    Object& hidden = addButton(counters, "firstHidden", first, "OnCountClick");
    hidden.setActive(false);
    addButton(counters, "firstShown", first, "OnCountClick");
    addButton(counters, "second", second, "OnCountClick");

    Object& ads = screen.addChild("ads");
    AdUser& adUser = ads.addComponent<AdUser>();
    addButton(ads, "adBtn", adUser, "OnAdClick");
    addButton(ads, "showBtn", adUser, "OnShowClick");
    Object& adPanel = ads.addChild("adPanel");
    // This AdUser sits on adPanel itself, while its button hangs on the parent. The button makes a
    // new interstitial for it and leaves the panel's active state alone.
    AdUser& panelAds = adPanel.addComponent<AdUser>();
    addButton(ads, "closeAdPanel", panelAds, "OnAdClick");

    // The keeper outlives the screen, so coming back from DriverOther finds it at the root.
    // Without this check each visit would add another keeper, and its enable count would start
    // afresh.
    if (!engine.root().find("keeper")) {
        Object& keeper = engine.addTopLevel("keeper");
        Keeper& k = keeper.addComponent<Keeper>();
        k.anchor = &keeper.addChild("anchor");
        addButton(keeper, "dropBtn", k, "OnDropAnchor");
        engine.markSurvive(keeper);
    }
}

void buildDriverOther(Engine&, Object& screen) {
    Other& other = screen.addComponent<Other>();
    addButton(screen, "backBtn", other, "OnBackClick");
}

void buildLaunch(Engine&, Object& screen) { screen.addComponent<Launcher>(); }

}  // namespace

// The first two names are the ones the OnNextClick and OnBackClick handlers load, so they must
// change together.
void registerDriverTestScreens(Engine& engine) {
    engine.registerScreen("DriverTest", buildDriverTest);
    engine.registerScreen("DriverOther", buildDriverOther);
    engine.registerScreen("Launch", buildLaunch);
}

}  // namespace tw
