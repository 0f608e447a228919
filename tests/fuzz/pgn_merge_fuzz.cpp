// The PGN reader and the clock merge: any file, against a small recorded game,
// forced or not. A merge keeps the file's text (comments and tags are added;
// only clock commands already there are replaced), so a file holding no clock
// command is never merged into a shorter text.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "record/pgn_merge.h"

namespace {
tw::record::Game smallGame() {
    tw::record::Game g;
    g.id = 7;
    g.startedUnixMs = 1766515537123;
    g.type = "tournament";
    g.control = "40/5400+30:1800+30";
    g.white = "ANN";
    g.black = "BOB";
    g.result = "1-0";
    g.reason = "flag";
    for (int ply = 1; ply <= 6; ++ply)
        g.presses.push_back({2 - ply % 2, ply, ply * 1500, 5400000 - ply * 1000, 30000});
    g.pressCount = int(g.presses.size());
    return g;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const tw::record::Game game = smallGame();
    const std::string_view pgn(reinterpret_cast<const char*>(data), size);
    const bool holdsClocks = pgn.find("[%clk") != pgn.npos || pgn.find("[%emt") != pgn.npos;
    for (bool force : {false, true}) {
        tw::record::PgnMerge m = tw::record::mergeClockIntoPgn(pgn, game, force);
        if (m.status == tw::record::PgnMerge::Status::Merged && !holdsClocks && m.text.size() < size) std::abort();
        if (m.status == tw::record::PgnMerge::Status::Unreadable && m.error.empty()) std::abort();
    }
    return 0;
}
