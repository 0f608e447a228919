#include "backends/headless/headless_backend.h"

#include <fstream>

#include "backends/headless/mirrored_store.h"
#include "engine/png.h"

namespace tw {

HeadlessBackend::HeadlessBackend(HeadlessOptions options) : options_(std::move(options)) {
    ads_.setObjectExists([this](ObjectId id) { return engine_ && engine_->find(id); });
    display_.setRasteriser(options_.rasteriser);
    if (options_.openStore) openDurableStore();
    else store_ = std::make_unique<MemoryPreferenceStore>();
    startEngine();
}

HeadlessBackend::~HeadlessBackend() { endRun(); }

void HeadlessBackend::openDurableStore() {
    store_.reset();  // closed before it is opened again
    store_ = std::make_unique<MirroredStore>(options_.openStore(), written_);
}

void HeadlessBackend::startEngine() {
    Services s;
    s.prefs = store_.get();
    s.keys = &keys_;
    s.audio = &audio_;
    s.network = &network_;
    s.display = &display_;
    s.files = &files_;
    s.urls = &urls_;
    s.shareSheet = &shareSheet_;
    s.bridge = &bridge_;
    s.ads = &ads_;
    s.log = &log_;
    s.clock = &clock_;
    s.recorder = &recorder_;
    s.history = &recorder_;
    s.announcer = &announcer_;
    engine_ = std::make_unique<Engine>(s);
    engine_->setTrace([this](const std::string& line) {
        if (!quietTrace_) journal_.add(line);
    });
    display_.setEngine(engine_.get());
    if (options_.registerScreens) options_.registerScreens(*engine_);
}

void HeadlessBackend::endRun() {
    // Object ids start again in the next engine: no old interstitial may
    // reach into it.
    ads_.orphanAll();
    display_.setEngine(nullptr);
    engine_.reset();
    // The app is gone: a game still open ends with it.
    if (recorder_.inGame()) recorder_.end("*", "closed");
    keys_.releaseAll();
}

std::optional<bool> HeadlessBackend::hasPref(std::string_view key) {
    if (auto* m = listablePrefs()) return m->hasInt(key) || m->hasString(key);
    return std::nullopt;
}

const MemoryPreferenceStore* HeadlessBackend::listablePrefs() const {
    if (options_.openStore) return &written_;
    return static_cast<const MemoryPreferenceStore*>(store_.get());
}

std::string HeadlessBackend::launch() {
    const std::string& name = options_.launchScreen;
    if (!engine_->hasScreen(name)) return "no launch screen \"" + name + "\" is registered";
    engine_->loadScreenNow(name);
    return {};
}

std::string HeadlessBackend::relaunch() {
    endRun();
    if (options_.openStore) openDurableStore();  // what persists is what reached the file
    startEngine();
    return launch();
}

std::string HeadlessBackend::load(const std::string& screen) {
    if (!engine_->hasScreen(screen)) return "no screen \"" + screen + "\" is registered";
    quietTrace_ = true;
    engine_->loadScreen(screen);
    quietTrace_ = false;
    return {};
}

std::string HeadlessBackend::setScreenSize(int w, int h) {
    if (w <= 0 || h <= 0 || w > 8192 || h > 8192) return "a screen size must be 1..8192 pixels each way";
    display_.setSize(w, h);
    if (engine_) engine_->displayResized();
    return {};
}

std::string HeadlessBackend::setDevice(bool onDevice) {
    display_.setOnDevice(onDevice);
    return {};
}

std::string HeadlessBackend::adEvent(AdEvent event, const std::string& error, int number) {
    const int created = ads_.created();
    if (created == 0) return "no interstitial has been created";
    if (number > created)
        return "no interstitial " + std::to_string(number) + " (" + std::to_string(created) + " created)";
    // Held here while the handlers run: one may create an interstitial, and
    // the SDK may drop the ones it alone holds then. One that was dropped
    // could not have reported.
    std::vector<std::shared_ptr<HeadlessInterstitial>> targets;
    if (number < 0) {
        targets = ads_.kept();
    } else if (auto i = ads_.get(number == 0 ? created : number)) {
        targets.push_back(std::move(i));
    }
    for (const auto& i : targets)
        if (i->owner() != 0 && engine_->find(i->owner())) i->fire(event, error);
    return {};
}

std::string HeadlessBackend::screenshot(const std::string& pngPath) {
    RgbImage image;
    if (!display_.render(image)) return "no software renderer is linked, or it failed";
    std::vector<std::uint8_t> png = encodePng(image);
    if (png.empty()) return "PNG encoding failed";
    std::ofstream out(pngPath, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    out.close();
    if (!out) return "cannot write " + pngPath;
    return {};
}

void HeadlessBackend::runFrame(float dt) {
    if (engine_->quitRequested()) return;
    // Input stamped before this point carries the frame's start; what the
    // frame shows is the state once its time has passed.
    clock_.advance(dt);
    engine_->frame(dt);
}

}  // namespace tw
