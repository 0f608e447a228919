// The headless cache dir: a temporary folder of its own per run, made on first
// use and removed with the run; it is the documents folder too. Writes are
// real and journalled ("file write PATH BYTES").
#pragma once

#include <string>

#include "backends/headless/journal.h"
#include "engine/services.h"

namespace tw {

class HeadlessFiles : public Files {
public:
    explicit HeadlessFiles(Journal& journal) : journal_(journal) {}
    ~HeadlessFiles() override;
    HeadlessFiles(const HeadlessFiles&) = delete;
    HeadlessFiles& operator=(const HeadlessFiles&) = delete;

    std::string cacheDir() override;
    std::string documentsDir() override { return cacheDir(); }
    // A failed write is journalled as "file write PATH (failed)" and logged on stderr once.
    bool writeFile(const std::string& path, const std::vector<std::uint8_t>& bytes) override;

private:
    Journal& journal_;
    std::string dir_;
    bool warned_ = false;
};

}  // namespace tw
