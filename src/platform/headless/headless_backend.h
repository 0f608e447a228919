// One headless app run: an Engine with every service faked, all platform calls
// journalled, virtual time. Unit tests and benchmarks drive it directly; the
// scenario runner drives it through ScenarioHost.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/engine.h"
#include "platform/headless/headless_ads.h"
#include "platform/headless/headless_display.h"
#include "platform/headless/headless_files.h"
#include "platform/headless/journal.h"
#include "platform/headless/journal_bridge.h"
#include "platform/headless/journal_recorder.h"
#include "platform/headless/journal_services.h"
#include "platform/headless/scenario_host.h"
#include "platform/headless/scripted_clock.h"
#include "platform/memory_store.h"

namespace tw {

struct HeadlessOptions {
    // Registers the screens with each new engine (registerAllScreens for the app).
    std::function<void(Engine&)> registerScreens;
    // Opens the durable store, which must start empty; empty: an in-memory
    // store kept across relaunches.
    std::function<std::unique_ptr<PreferenceStore>()> openStore;
    // Renders captures and screenshots; empty: capture fails.
    Rasteriser rasteriser;
    // The screen launch() and relaunch() load: the app's, so the backend
    // needs no app header.
    std::string launchScreen;
};

class HeadlessBackend : public ScenarioHost {
public:
    explicit HeadlessBackend(HeadlessOptions options = {});
    ~HeadlessBackend() override;
    HeadlessBackend(const HeadlessBackend&) = delete;
    HeadlessBackend& operator=(const HeadlessBackend&) = delete;

    Engine& engine() override { return *engine_; }
    PreferenceStore& prefs() override { return *store_; }
    std::optional<bool> hasPref(std::string_view key) override;
    const MemoryPreferenceStore* listablePrefs() const override;
    Journal& journal() override { return journal_; }

    std::string launch() override;
    std::string relaunch() override;
    // A load the script asks for is not journalled as the app's own.
    std::string load(const std::string& screen) override;
    std::string setScreenSize(int w, int h) override;
    std::string setDevice(bool onDevice) override;
    std::string adEvent(AdEvent event, const std::string& error, int number) override;
    std::string screenshot(const std::string& pngPath) override;

    void runFrame(float dt) override;
    bool ended() const override { return engine_->quitRequested(); }

    // Stamped with the clock's reading at the start of the frame that delivers it.
    void tap(Object& button) override { engine_->queueClick(button.id(), clock_.nowUs()); }
    void type(Object& field, const std::string& text) override { engine_->queueTextEdit(field.id(), text); }
    void setFocus(bool focused) override { engine_->queueFocus(focused); }
    void setKey(std::string_view key, bool held) override { keys_.set(key, held); }
    void setNetwork(bool reachable) override { network_.set(reachable); }

    HeadlessDisplay& display() { return display_; }
    HeadlessAds& ads() { return ads_; }
    HeadlessFiles& files() { return files_; }
    ScriptedClock& clock() { return clock_; }

private:
    void startEngine();
    void endRun();

    HeadlessOptions options_;
    Journal journal_;
    ScriptedKeys keys_;
    JournalAudio audio_{journal_};
    ScriptedNetwork network_;
    HeadlessDisplay display_{journal_};
    HeadlessFiles files_{journal_};
    JournalUrlOpener urls_{journal_};
    JournalShareSheet shareSheet_{journal_};
    JournalBridge bridge_{journal_};
    HeadlessAds ads_{journal_};
    JournalLog log_{journal_};
    ScriptedClock clock_;
    JournalRecorder recorder_{journal_, &clock_, &files_};
    void openDurableStore();

    std::unique_ptr<PreferenceStore> store_;
    MemoryPreferenceStore written_;  // with a durable store: every write of this run
    std::unique_ptr<Engine> engine_;
    bool quietTrace_ = false;
};

}  // namespace tw
