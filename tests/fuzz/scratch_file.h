// A store fuzzer's scratch file: each input is written as the file in a
// private temporary folder emptied first (WAL, index and moved-aside copies
// of the last run gone), and the folder goes when the fuzzer ends.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace tw::fuzz {

inline const std::string& scratchFolder() {
    static const std::string dir = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "tw-fuzz-store-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) std::abort();
        return pattern;
    }();
    return dir;
}

// Call from LLVMFuzzerInitialize: made before the handler, so destroyed after it.
inline void prepareScratchFolder() {
    (void)scratchFolder();
    std::atexit([] {
        std::error_code ec;
        std::filesystem::remove_all(scratchFolder(), ec);
    });
}

// `name` in the emptied folder, holding exactly `data`; its path.
inline std::string writeScratchFile(const char* name, const std::uint8_t* data, std::size_t size) {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(scratchFolder(), ec))
        std::filesystem::remove_all(entry, ec);
    const std::string path = scratchFolder() + "/" + name;
    if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    return path;
}

}  // namespace tw::fuzz
