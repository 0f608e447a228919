// The scenario runner's view of a headless run: every ScenarioHost call
// handed to the HeadlessBackend as it is. The backend knows nothing of the
// driver; this is where the two meet.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "backends/headless/headless_backend.h"
#include "driver/scenario_host.h"

namespace tw {

// Lets code written against ScenarioHost drive a HeadlessBackend: each override passes its
// arguments on and returns the backend's answer unchanged, error strings and optionals included.
// It holds no state of its own beyond the reference, so whatever a call changes is changed in the
// backend and is seen by anyone else using it.
class HeadlessHost final : public ScenarioHost {
public:
    // The backend is borrowed, not owned: it must outlive this host.
    explicit HeadlessHost(HeadlessBackend& backend) : backend_(backend) {}

    Engine& engine() override { return backend_.engine(); }
    PreferenceStore& prefs() override { return backend_.prefs(); }
    std::optional<bool> hasPref(std::string_view key) override { return backend_.hasPref(key); }
    const MemoryPreferenceStore* listablePrefs() const override { return backend_.listablePrefs(); }
    Journal& journal() override { return backend_.journal(); }

    std::string launch() override { return backend_.launch(); }
    std::string relaunch() override { return backend_.relaunch(); }
    std::string load(const std::string& screen) override { return backend_.load(screen); }
    std::string setScreenSize(int w, int h) override { return backend_.setScreenSize(w, h); }
    std::string setDevice(bool onDevice) override { return backend_.setDevice(onDevice); }
    std::string adEvent(AdEvent event, const std::string& error, int number) override {
        return backend_.adEvent(event, error, number);
    }
    std::string screenshot(const std::string& pngPath) override { return backend_.screenshot(pngPath); }

    void runFrame(float dt) override { backend_.runFrame(dt); }
    bool ended() const override { return backend_.ended(); }

    void tap(Object& button) override { backend_.tap(button); }
    void type(Object& field, const std::string& text) override { backend_.type(field, text); }
    void setFocus(bool focused) override { backend_.setFocus(focused); }
    void setKey(std::string_view key, bool held) override { backend_.setKey(key, held); }
    void setNetwork(bool reachable) override { backend_.setNetwork(reachable); }

    // Gives callers that hold the concrete host the backend itself, for what ScenarioHost does not
    // offer; it is no override.
    HeadlessBackend& backend() { return backend_; }

private:
    // Being a reference, it is bound once and cannot be pointed at another backend later.
    HeadlessBackend& backend_;
};

}  // namespace tw
