// A screen with a hidden share panel carrying shareApp, on an engine whose
// services are small recording fakes and whose bridge is the real JniBridge
// over the test JVM. The host activity comes from HostActivity.current().
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "backends/jni/jni_bridge.h"
#include "engine/engine.h"
#include "sharing/share_app.h"
#include "test_jvm.h"

namespace tw::test {

struct RecordingLog : Log {
    void debug(const std::string& line) override { lines.push_back(line); }
    bool has(const std::string& part) const;
    std::vector<std::string> lines;
};

struct FakeDisplay : Display {
    int width() const override { return 64; }
    int height() const override { return 48; }
    bool onDevice() const override { return true; }
    bool capture(int w, int h, RgbImage& out) override;
};

struct DiskFiles : Files {
    std::filesystem::path dir;
    std::string cacheDir() override { return dir.string(); }
    std::string documentsDir() override { return dir.string(); }
    bool writeFile(const std::string& path, const std::vector<std::uint8_t>& bytes) override;
};

struct RecordingShareSheet : ShareSheet {
    std::unique_ptr<ShareRequest> createRequest() override;
    int sent = 0;
};

class ShareRig {
public:
    ShareRig();
    ~ShareRig();

    void showPanel();
    // Runs 60 Hz frames until at least `seconds` of engine time have passed.
    void run(double seconds);
    void focus(bool focused);

    std::string picturePath() const;
    std::size_t runningSequences();

    RecordingLog log;
    FakeDisplay display;
    DiskFiles files;
    RecordingShareSheet sheet;
    JniBridge bridge{testJvm(), log, JniBridge::staticActivity("tockwise.test.HostActivity", "current")};
    std::unique_ptr<Engine> engine;
    Object* panel = nullptr;
    shareApp* share = nullptr;
};

}  // namespace tw::test
