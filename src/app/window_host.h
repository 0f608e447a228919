// The scenario host of the real window: taps are pointer events at the
// control's drawn centre (so the window's hit testing decides), typing goes
// through the focused field, frames come from the desktop loop in real time.
// Used by --script and by the window monkey.
#pragma once

#include <string>

#include "app/switchable_network.h"
#include "backends/desktop/desktop_window.h"
#include "backends/desktop/run_loop.h"
#include "driver/scenario_host.h"
#include "engine/engine.h"

namespace tw {

class WindowHost : public ScenarioHost {
public:
    WindowHost(Engine& engine, DesktopWindow& window, RunLoop& loop, SwitchableNetwork& network)
        : engine_(engine), window_(window), loop_(loop), network_(network) {}

    Engine& engine() override { return engine_; }
    PreferenceStore& prefs() override { return *engine_.services().prefs; }
    std::optional<bool> hasPref(std::string_view) override { return std::nullopt; }
    const MemoryPreferenceStore* listablePrefs() const override { return nullptr; }
    // The window calls the real services; nothing is journalled.
    Journal& journal() override { return journal_; }

    std::string launch() override;
    std::string relaunch() override { return "relaunch is not available in the window"; }
    std::string load(const std::string& screen) override;
    std::string setScreenSize(int w, int h) override;
    std::string setDevice(bool) override { return "the window is always the desktop preview"; }
    std::string adEvent(AdEvent, const std::string&, int) override {
        return "advert events come from the house-ad SDK in the window";
    }
    std::string screenshot(const std::string& pngPath) override;

    void runFrame(float dt) override { loop_.stepFrame(dt); }
    bool ended() const override { return loop_.ended(); }

    void tap(Object& button) override;
    void type(Object& field, const std::string& text) override;
    void setFocus(bool focused) override { engine_.queueFocus(focused); }
    void setKey(std::string_view key, bool held) override {
        if (key == "escape") window_.holdKey(held);
    }
    void setNetwork(bool reachable) override { network_.force(reachable); }

    // A player who meets an advert closes it first: its close button, by a
    // real click, when the line taps something the advert covers.
    bool closesAdverts = false;
    int advertsClosed = 0;
    // Taps and typing on a control that has no drawn box (a user could not reach it).
    int missedTaps = 0;

private:
    void closeAdvertOver(Object& tapped);
    void pushButton(Uint32 type, const SDL_Rect& box);

    Engine& engine_;
    DesktopWindow& window_;
    RunLoop& loop_;
    SwitchableNetwork& network_;
    Journal journal_;
};

// While the app is paused by an advert: "" when the advert is on top and a
// real click at one of its buttons' drawn centres lands on that button, else
// what is wrong.
std::string windowAdvertFault(Engine& engine, DesktopWindow& window);

}  // namespace tw
