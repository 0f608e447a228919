/*
 * Gives a run its own temporary cache folder, made on first request and removed with the object,
 * and journals each file write with its size or failure.
 */
#include "backends/headless/headless_files.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace tw {

HeadlessFiles::~HeadlessFiles() {
    if (dir_.empty()) return;
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
}

std::string HeadlessFiles::cacheDir() {
    if (!dir_.empty()) return dir_;
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/tockwise-cache-XXXXXX";
    // mkdtemp replaces the X's in place, hence the writable string. On failure dir_ stays empty
    // and the next call tries again.
    if (char* made = mkdtemp(pattern.data())) {
        dir_ = made;
    } else if (!warned_) {
        std::fprintf(stderr, "headless files: cannot make a cache dir from %s\n", pattern.c_str());
        warned_ = true;
    }
    return dir_;
}

bool HeadlessFiles::writeFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (out) out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    out.close();
    // Read after close, which flushes, so a failed open, write or flush all show here.
    bool ok = bool(out);
    if (!ok && !warned_) {
        std::fprintf(stderr, "headless files: cannot write %s\n", path.c_str());
        warned_ = true;
    }
    journal_.add("file write " + path + (ok ? " " + std::to_string(bytes.size()) : " (failed)"));
    return ok;
}

}  // namespace tw
