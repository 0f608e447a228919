// The game record store opening a mutated database file: it lists, loads and
// finds whatever the file holds, records a game, and a game it recorded while
// durable is there, presses and all, in the next run.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "backends/sqlite/game_store.h"
#include "scratch_file.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    tw::fuzz::prepareScratchFolder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = tw::fuzz::writeScratchFile("games.db", data, size);
    std::int64_t recorded = 0;
    {
        tw::GameStore store(path);
        for (const tw::record::Game& g : store.list(0, 20)) (void)store.load(g.id);
        (void)store.count();
        (void)store.find("last");
        (void)store.find("1");
        store.begin({"tournament", "180+2", "ANN", "BOB"});
        for (int ply = 1; ply <= 3; ++ply) store.press({2 - ply % 2, ply, ply * 1000, 180000 - ply * 1000, 2000});
        recorded = store.durable() ? store.currentGame() : 0;
        store.end("1-0", "flag");
        if (!store.durable()) recorded = 0;
    }
    tw::GameStore again(path);
    if (recorded != 0 && again.movedAsideTo().empty()) {
        auto game = again.load(recorded);
        if (!game || game->presses.size() != 3 || game->result != "1-0") {
            std::fprintf(stderr, "a recorded game was lost\n");
            std::abort();
        }
    }
    return 0;
}
