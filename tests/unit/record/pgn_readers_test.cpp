// Merged files loaded in the readers players use: pgn-extract (Debian) and,
// under node, chess.js, @mliebelt/pgn-parser and chessops (pinned in
// tests/pgn_readers, installed by scripts/install-deps). Each reads every
// main-line move's clock as the record has it, one clock on each ply, from
// files shaped as the big sites export them.
#include "record/pgn_merge.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace tw::record {
namespace {

const std::string kReaders = std::string(TW_TEST_DIR) + "/pgn_readers";

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string run(const std::string& command) {
    std::string out;
    if (std::FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[4096];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
        ::pclose(pipe);
    }
    return out;
}

// Plies alternate from `firstSide`; ply i used i s + 300 ms, the clock
// after it falls from `start` s and is given in whole seconds and tenths
// the readers must read down to the second.
Game recordFor(int plies, int firstSide, std::int64_t startMs) {
    Game game;
    game.id = 9;
    game.startedUnixMs = 1766515537123;
    game.type = "tournament";
    game.control = "180+2";
    game.white = "W";
    game.black = "B";
    std::int64_t clock[2] = {startMs, startMs};
    // The clock's presses always begin with White's; the file's sides decide
    // which press each move takes.
    (void)firstSide;
    for (int ply = 1; ply <= plies; ++ply) {
        const int side = ply % 2 == 1 ? 1 : 2;
        const std::int64_t used = ply * 1000 + 300;
        clock[side - 1] += 2000 - used;
        game.presses.push_back({side, ply, used, clock[side - 1], 2000});
    }
    return game;
}

// The clocks a reader should see, ply by ply of the file, as JSON.
std::string expectedClocks(const Game& game, int plies, int firstSide) {
    std::vector<const Press*> bySide[2];
    for (const Press& p : game.presses) bySide[p.side - 1].push_back(&p);
    std::size_t taken[2] = {0, 0};
    std::string json = "[";
    for (int m = 0; m < plies; ++m) {
        const int side = (firstSide - 1 + m) % 2;
        const Press* p = bySide[side][taken[side]++];
        json += (m ? "," : "") + std::to_string(p->clockMs / 1000);
    }
    return json + "]";
}

TEST(PgnReaders, MergedExportsLoadWithEveryClockOnItsPly) {
    struct Row {
        const char* fixture;
        int plies;
        int firstSide;
        int games;
    };
    const std::vector<Row> rows = {
        {"lichess_two_games.pgn", 10, 1, 2},  // comments with clocks and evals, NAGs, a variation, two games
        {"chesscom_bom_crlf.pgn", 10, 1, 1},  // a BOM, CRLF, clocks in tenths, text after a clock
        {"study_black_first.pgn", 6, 2, 1},   // SetUp and a FEN with Black to move, a comment of text
        // An annotated game: variations, NAGs, text comments, and tags holding
        // braces and brackets, which chess.js refuses before any merge.
        {"opera.pgn", 33, 1, 1},
    };
    const bool haveNode = ::access("/usr/bin/node", X_OK) == 0 || !run("command -v node").empty();
    ASSERT_TRUE(haveNode) << "node is not installed: scripts/install-deps installs it";
    ASSERT_TRUE(std::filesystem::exists(kReaders + "/node_modules/chessops"))
        << "the PGN readers are not installed: run scripts/install-deps";
    const std::string dir =
        (std::filesystem::temp_directory_path() / ("tw-readers-" + std::to_string(::getpid()))).string();
    std::filesystem::create_directories(dir);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.fixture);
        const std::string pgn = readFile(std::string(TW_TEST_DIR) + "/unit/record/fixtures/" + row.fixture);
        ASSERT_FALSE(pgn.empty());
        const Game game = recordFor(row.plies, row.firstSide, 3600000 + 450);
        PgnMerge merged = mergeClockIntoPgn(pgn, game, false);
        ASSERT_EQ(merged.status, PgnMerge::Status::Merged) << merged.error;
        const std::string path = dir + "/" + row.fixture;
        std::ofstream(path, std::ios::binary) << merged.text;

        const std::string want = expectedClocks(game, row.plies, row.firstSide);
        const std::string got = run("cd '" + kReaders + "' && node read_clocks.mjs '" + path + "' 2>&1");
        const std::string before = run("cd '" + kReaders + "' && node read_clocks.mjs '" + std::string(TW_TEST_DIR) +
                                       "/unit/record/fixtures/" + row.fixture + "' 2>&1");
        for (const char* reader : {"chess.js", "pgn-parser", "chessops"}) {
            const std::string key = "\"" + std::string(reader) + "\":";
            // A reader that refuses the file as it was is not asked to take the merge.
            if (before.find(key + "{\"error\"") != std::string::npos) continue;
            EXPECT_NE(got.find(key + want), std::string::npos) << reader << " should read " << want << "\n" << got;
        }

        if (::access("/usr/games/pgn-extract", X_OK) == 0) {
            const std::string report = run("/usr/games/pgn-extract -s '" + path + "' -o /dev/null 2>&1");
            EXPECT_EQ(report.find("Line number"), std::string::npos) << report;
            const std::string matched = std::to_string(row.games) + (row.games == 1 ? " game" : " games") +
                                        " matched out of " + std::to_string(row.games);
            EXPECT_NE(run("/usr/games/pgn-extract '" + path + "' -o /dev/null 2>&1").find(matched),
                      std::string::npos);
        } else {
            ADD_FAILURE() << "pgn-extract is not installed: scripts/install-deps installs it";
        }
    }
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
}

}  // namespace
}  // namespace tw::record
