// The monkey's replay: scenario lines run against a fresh headless backend
// with the checker hooked into its frames. The run, the shrinker's candidates
// and --monkey-replay all go through it, so each sees the same checks.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "backends/headless/headless_backend.h"
#include "driver/monkey.h"
#include "driver/monkey_checker.h"
#include "driver/scenario_host.h"
#include "driver/scenario_runner.h"

namespace tw {

// The headless backend with the checks hooked into its frames.
class CheckedHost : public ScenarioHost {
public:
    explicit CheckedHost(const MonkeyOptions& options);

    Engine& engine() override { return backend_.engine(); }
    PreferenceStore& prefs() override { return backend_.prefs(); }
    std::optional<bool> hasPref(std::string_view key) override { return backend_.hasPref(key); }
    const MemoryPreferenceStore* listablePrefs() const override { return backend_.listablePrefs(); }
    Journal& journal() override { return backend_.journal(); }

    std::string launch() override;
    std::string relaunch() override;
    std::string load(const std::string& screen) override { return backend_.load(screen); }
    std::string setScreenSize(int w, int h) override { return backend_.setScreenSize(w, h); }
    std::string setDevice(bool onDevice) override { return backend_.setDevice(onDevice); }
    std::string adEvent(AdEvent event, const std::string& error, int number) override;
    std::string screenshot(const std::string& pngPath) override { return backend_.screenshot(pngPath); }

    void runFrame(float dt) override;
    bool ended() const override { return backend_.ended(); }

    void tap(Object& button) override;
    void type(Object& field, const std::string& text) override { backend_.type(field, text); }
    void setFocus(bool focused) override { backend_.setFocus(focused); }
    void setKey(std::string_view key, bool held) override { backend_.setKey(key, held); }
    void setNetwork(bool reachable) override { backend_.setNetwork(reachable); }

    HeadlessBackend& backend() { return backend_; }
    MonkeyChecker& checker() { return checker_; }

private:
    HeadlessBackend backend_;
    MonkeyChecker checker_;
};

// One run of scenario lines against a fresh checked backend.
class MonkeyReplay {
public:
    explicit MonkeyReplay(const MonkeyOptions& options);

    // False when the driver refused the line.
    bool execute(const std::string& line);
    const std::string& refused() const { return refused_; }
    CheckedHost& host() { return host_; }
    const std::optional<MonkeyViolation>& violation() { return host_.checker().violation(); }

private:
    CheckedHost host_;
    ScenarioRunner runner_;
    std::string refused_;
};

}  // namespace tw
