// The preference store opening a mutated database file. Whatever the file
// holds, the store opens (moved aside, read-only or in memory), reads, and
// takes writes; a write it acknowledged while durable is read by the next run.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/sqlite/sqlite_store.h"

namespace {
const std::string& folder() {
    static const std::string dir = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "tw-fuzz-prefs-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) std::abort();
        return pattern;
    }();
    return dir;
}

void emptyFolder() {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder(), ec)) std::filesystem::remove_all(entry, ec);
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    (void)folder();  // made before the handler, so destroyed after it
    std::atexit([] {
        std::error_code ec;
        std::filesystem::remove_all(folder(), ec);
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    emptyFolder();
    const std::string path = folder() + "/preferences.db";
    if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    bool acknowledged = false;
    {
        tw::SqlitePreferenceStore store(path);
        (void)store.getInt("sameMin");
        (void)store.getString("PlayerName");
        for (const auto& [key, value] : store.cached().strings()) (void)store.getString(key);
        store.setInt("fuzzProbe", 1234567);
        store.setString("PlayerName", "ANN");
        acknowledged = store.durable();
    }
    tw::SqlitePreferenceStore again(path);
    if (acknowledged && again.movedAsideTo().empty() && again.getInt("fuzzProbe") != 1234567) {
        std::fprintf(stderr, "an acknowledged write was lost\n");
        std::abort();
    }
    return 0;
}
