/*
 * Builds a one-panel screen around the real shareApp and steps its engine by hand, with fakes that
 * count shares, fill pictures with one grey and write real files. The engine gets pointers to the
 * rig's own members, so they must outlive it. Tests show the panel, run engine time forward and
 * then read the log, the share count and the recorded Java calls.
 */
#include "share_rig.h"

#include <unistd.h>
#include <fstream>

#include "screens/build_settings.h"

namespace tw::test {

bool RecordingLog::has(const std::string& part) const {
    for (const std::string& line : lines)
        if (line.find(part) != std::string::npos) return true;
    return false;
}

bool FakeDisplay::capture(int w, int h, RgbImage& out) {
    out.width = w;
    out.height = h;
    // Three bytes a pixel, so the 64 by 48 display gives 9216; widening w first keeps the product
    // out of int.
    out.pixels.assign(std::size_t(w) * h * 3, 200);
    return true;
}

bool DiskFiles::writeFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return bool(out);
}

namespace {
// Drops the file, subject and text; only the call to share() leaves a trace.
struct Request : ShareRequest {
    explicit Request(RecordingShareSheet& sheet) : sheet(sheet) {}
    ShareRequest& addFile(const std::string&) override { return *this; }
    ShareRequest& setSubject(const std::string&) override { return *this; }
    ShareRequest& setText(const std::string&) override { return *this; }
    void share() override { ++sheet.sent; }
    RecordingShareSheet& sheet;
};
}  // namespace

std::unique_ptr<ShareRequest> RecordingShareSheet::createRequest() { return std::make_unique<Request>(*this); }

ShareRig::ShareRig() {
    // The process id keeps test processes running side by side out of each other's folder.
    files.dir = std::filesystem::temp_directory_path() / ("tw jni " + std::to_string(::getpid()));
    std::filesystem::create_directories(files.dir);
    Services services;
    services.display = &display;
    services.files = &files;
    services.shareSheet = &sheet;
    services.bridge = &bridge;
    services.log = &log;
    engine = std::make_unique<Engine>(services);
    engine->registerScreen("Share", [this](Engine&, Object& screen) {
        panel = &screen.addChild("ShareImage");
        // Hidden before shareApp is added, so the share waits for showPanel().
        panel->setActive(false);
        share = &panel->addComponent<shareApp>();
        share->storePageLink = config::storePageLink;
    });
    engine->loadScreenNow("Share");
    // The Java record outlives a rig, so a test that builds several would otherwise see earlier
    // calls.
    clearJavaCalls();
}

ShareRig::~ShareRig() {
    // The engine goes first, so nothing it runs can use the folder once it is removed.
    engine.reset();
    std::filesystem::remove_all(files.dir);
}

void ShareRig::showPanel() { panel->setActive(true); }

void ShareRig::run(double seconds) {
    // Counted from the current engine time, so runs add up: 0.45 and then 0.1 cross the 0.5 s
    // wait.
    const double until = engine->time() + seconds;
    while (engine->time() < until) engine->frame(1.0f / 60);
}

void ShareRig::focus(bool focused) { engine->queueFocus(focused); }

std::string ShareRig::picturePath() const { return files.dir.string() + "/shared img.png"; }

std::size_t ShareRig::runningSequences() { return engine->scheduler().countOwnedBy(share); }

}  // namespace tw::test
