// What the scenario runner needs of a running app. The headless backend
// implements it with virtual time and journalling fakes; a desktop host can
// implement it with a real window, delivering taps as pointer events.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "backends/headless/ad_event.h"
#include "backends/headless/journal.h"
#include "engine/engine.h"
#include "engine/memory_store.h"

namespace tw {

class ScenarioHost {
public:
    virtual ~ScenarioHost() = default;

    // The engine of the current run; a relaunch replaces it.
    virtual Engine& engine() = 0;
    virtual PreferenceStore& prefs() = 0;
    // Whether KEY has an int or string entry; nullopt when the store cannot say.
    virtual std::optional<bool> hasPref(std::string_view key) = 0;
    // The store's entries when it can list them (for dump), else nullptr.
    virtual const MemoryPreferenceStore* listablePrefs() const = 0;
    virtual Journal& journal() = 0;

    // Each of these returns "" when done, otherwise why it could not be done.
    virtual std::string launch() = 0;
    virtual std::string relaunch() = 0;
    virtual std::string load(const std::string& screen) = 0;
    virtual std::string setScreenSize(int w, int h) = 0;
    virtual std::string setDevice(bool onDevice) = 0;
    // number: an interstitial counted from 1, 0 the newest, -1 every one so far.
    virtual std::string adEvent(AdEvent event, const std::string& error, int number) = 0;
    virtual std::string screenshot(const std::string& pngPath) = 0;

    // One frame of dt seconds; nothing once the app has quit.
    virtual void runFrame(float dt) = 0;
    virtual bool ended() const = 0;

    // Input, delivered in the next frame's input step.
    virtual void tap(Object& button) = 0;
    virtual void type(Object& field, const std::string& text) = 0;
    virtual void setFocus(bool focused) = 0;
    virtual void setKey(std::string_view key, bool held) = 0;
    virtual void setNetwork(bool reachable) = 0;
};

}  // namespace tw
