// The preference store opening a mutated database file. Whatever the file
// holds, the store opens (moved aside, read-only or in memory), reads, and
// takes writes; a write it acknowledged while durable is read by the next run.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "backends/sqlite/sqlite_store.h"
#include "scratch_file.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    tw::fuzz::prepareScratchFolder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = tw::fuzz::writeScratchFile("preferences.db", data, size);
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
