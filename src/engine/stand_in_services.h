// What an engine puts in for the always-present services it was not given
// (tools and tests that need no real ones): preferences kept in memory, a
// display of no size that captures nothing, files that write nothing, a
// share sheet that shares nothing. So the contract in services.h holds at
// run time: a component never finds one of those absent.
#pragma once

#include <memory>

#include "engine/memory_store.h"
#include "engine/services.h"

namespace tw {

class StandInServices {
public:
    // Fills the always-present services `services` lacks with this object's.
    void fillIn(Services& services);

private:
    class NoDisplay : public Display {
    public:
        int width() const override { return 0; }
        int height() const override { return 0; }
        bool onDevice() const override { return false; }
        bool capture(int, int, RgbImage&) override { return false; }
    };
    class NoFiles : public Files {
    public:
        std::string cacheDir() override { return {}; }
        std::string documentsDir() override { return {}; }
        bool writeFile(const std::string&, const std::vector<std::uint8_t>&) override { return false; }
    };
    class NoShareSheet : public ShareSheet {
    public:
        std::unique_ptr<ShareRequest> createRequest() override;
    };

    MemoryPreferenceStore prefs_;
    NoDisplay display_;
    NoFiles files_;
    NoShareSheet shareSheet_;
};

}  // namespace tw
