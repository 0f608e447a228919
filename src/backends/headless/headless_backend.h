// One headless app run: an Engine with every service faked, all platform calls
// journalled, virtual time. Unit tests and benchmarks drive it directly; the
// scenario runner drives it through HeadlessHost (driver/headless_host.h).
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "backends/headless/ad_event.h"
#include "backends/headless/headless_ads.h"
#include "backends/headless/headless_display.h"
#include "backends/headless/headless_files.h"
#include "backends/headless/journal.h"
#include "backends/headless/journal_bridge.h"
#include "backends/headless/journal_recorder.h"
#include "backends/headless/journal_services.h"
#include "backends/headless/scripted_clock.h"
#include "engine/engine.h"
#include "engine/memory_store.h"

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

class HeadlessBackend {
public:
    explicit HeadlessBackend(HeadlessOptions options = {});
    ~HeadlessBackend();
    HeadlessBackend(const HeadlessBackend&) = delete;
    HeadlessBackend& operator=(const HeadlessBackend&) = delete;

    Engine& engine() { return *engine_; }
    PreferenceStore& prefs() { return *store_; }
    std::optional<bool> hasPref(std::string_view key);
    const MemoryPreferenceStore* listablePrefs() const;
    Journal& journal() { return journal_; }

    std::string launch();
    std::string relaunch();
    // A load the script asks for is not journalled as the app's own.
    std::string load(const std::string& screen);
    std::string setScreenSize(int w, int h);
    std::string setDevice(bool onDevice);
    std::string adEvent(AdEvent event, const std::string& error, int number);
    std::string screenshot(const std::string& pngPath);

    void runFrame(float dt);
    bool ended() const { return engine_->quitRequested(); }

    // Stamped with the clock's reading at the start of the frame that delivers it.
    void tap(Object& button) { engine_->queueClick(button.id(), clock_.nowUs()); }
    void type(Object& field, const std::string& text) { engine_->queueTextEdit(field.id(), text); }
    void setFocus(bool focused) { engine_->queueFocus(focused); }
    // Escape pressed closes what a "back" button closes (Engine::queueBack)
    // and is then not held for the app.
    void setKey(std::string_view key, bool held) {
        if (key == "escape" && held && engine_->queueBack(clock_.nowUs())) return;
        keys_.set(key, held);
    }
    void setNetwork(bool reachable) { network_.set(reachable); }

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
    JournalAnnouncer announcer_{journal_};
    ScriptedClock clock_;
    JournalRecorder recorder_{journal_, &clock_};
    void openDurableStore();

    std::unique_ptr<PreferenceStore> store_;
    MemoryPreferenceStore written_;  // with a durable store: every write of this run
    std::unique_ptr<Engine> engine_;
    bool quietTrace_ = false;
};

}  // namespace tw
