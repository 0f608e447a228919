// The record's command line, run as the user runs it: the built tockwise
// binary against a store this test fills. Skipped when the binary has not
// been built.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "backends/sqlite/game_store.h"
#include "store_fixture.h"

namespace tw {
namespace {

using testing::readWhole;

// What one run of the command left behind. The status stays -1 when fork() failed or the child was
// ended by a signal, so it can't be confused with an exit code.
struct CommandRun {
    int status = -1;
    std::string out;
    std::string err;
};

// Runs the binary to its end and returns its exit status with both output streams. Output goes to
// files in `dir` rather than pipes, so a long output cannot block the child while the parent
// waits. Each run truncates the same two files, which is why they are read into the result before
// returning.
CommandRun tockwise(const testing::TempDir& dir, std::vector<std::string> args) {
    CommandRun run;
    const std::string binary = std::string(TW_BINARY_DIR) + "/bin/tockwise";
    const std::string outPath = dir.file("stdout"), errPath = dir.file("stderr");
    pid_t child = ::fork();
    if (child == 0) {
        // 120 and 121 stand for a failed redirect and a failed exec, apart from the 0 to 3 the
        // tests expect of the command. _exit() skips the exit handlers and stdio buffers copied
        // from the test process.
        if (!std::freopen(outPath.c_str(), "w", stdout) || !std::freopen(errPath.c_str(), "w", stderr)) ::_exit(120);
        // execv wants mutable pointers ending in a null one. They point into `binary` and `args`,
        // which must stay alive and unresized until the exec.
        std::vector<char*> argv{const_cast<char*>(binary.c_str())};
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        ::execv(binary.c_str(), argv.data());
        ::_exit(121);
    }
    int status = 0;
    if (child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status)) run.status = WEXITSTATUS(status);
    run.out = readWhole(outPath);
    run.err = readWhole(errPath);
    return run;
}

// The leading :: is needed: inside tw, a plain `testing` means the project's own helper namespace,
// not GoogleTest's.
class RecordCommands : public ::testing::Test {
protected:
    // Leaves two ended games, game 1 with four presses and game 2 with one, and a PGN of four
    // moves, so the PGN fits game 1 and mismatches game 2. The skip returns from here and the test
    // body is not run.
    void SetUp() override {
        if (::access((std::string(TW_BINARY_DIR) + "/bin/tockwise").c_str(), X_OK) != 0)
            GTEST_SKIP() << "tockwise is not built";
        GameStore store(games);
        store.beginAt({"same", "300+2", "Smith, John", "Ann \"Ace\""}, 1766515537123);
        // Ply 3, for example, is side 1 with 3500 ms used, 297000 ms on the clock and 2000 ms
        // added.
        for (int ply = 1; ply <= 4; ++ply)
            store.press({2 - ply % 2, ply, ply * 1000 + 500, 300000 - ply * 1000, 2000});
        store.end("0-1", "flag");
        store.beginAt({"each", "30", "A", "B"}, 1766515937123);
        store.press({1, 1, 12000, 30000, 0});
        store.end("*", "quit");
        writeWhole(pgn, "[Event \"Club\"]\n[White \"?\"]\n\n1.f3 e5 2.g4 Qh4# 0-1\n");
    }
    static void writeWhole(const std::string& path, const std::string& text) { testing::writeWhole(path, text); }

    // `dir` must be declared first: members are initialised in declaration order and both paths
    // are built from it.
    testing::TempDir dir;
    const std::string games = dir.file("games.db");
    const std::string pgn = dir.file("game.pgn");
};

TEST_F(RecordCommands, ListExportAndMerge) {
    CommandRun list = tockwise(dir, {"--games", games, "--list-games"});
    EXPECT_EQ(list.status, 0) << list.err;
    // Newest first, tab-separated, the press count last. The start times are 400 s apart, hence
    // 18:45:37 and 18:52:17 in UTC.
    EXPECT_EQ(list.out,
              "2\t2025-12-23 18:52:17\teach\t30\tA\tB\t*\tquit\t1\n"
              "1\t2025-12-23 18:45:37\tsame\t300+2\tSmith, John\tAnn \"Ace\"\t0-1\tflag\t4\n");

    CommandRun csv = tockwise(dir, {"--games", games, "--export-csv", "1"});
    EXPECT_EQ(csv.status, 0) << csv.err;
    EXPECT_NE(csv.out.find("\r\n1,2025-12-23 18:45:37,same,300+2,\"Smith, John\",\"Ann \"\"Ace\"\"\",1,1,1,"),
              std::string::npos)
        << csv.out;
    // One line before the presses and one for each of the four, all ended by CRLF.
    EXPECT_EQ(testing::countOf(csv.out, "\r\n"), 5);

    CommandRun merged = tockwise(dir, {"--games", games, "--merge-clock", "1", pgn});
    EXPECT_EQ(merged.status, 0) << merged.err;
    // The "?" White tag is filled where it stands, the absent tags are added after the existing
    // ones, and Event is kept. Times are cut to whole seconds: ply 1 used 1500 ms and left 299000
    // ms, giving emt 0:00:01 and clk 0:04:59.
    EXPECT_EQ(merged.out,
              "[Event \"Club\"]\n[White \"Smith, John\"]\n[Date \"2025.12.23\"]\n[Black \"Ann \\\"Ace\\\"\"]\n"
              "[TimeControl \"300+2\"]\n\n"
              "1.f3 {[%clk 0:04:59] [%emt 0:00:01]} e5 {[%clk 0:04:58] [%emt 0:00:02]} 2.g4\n"
              "{[%clk 0:04:57] [%emt 0:00:03]} Qh4# {[%clk 0:04:56] [%emt 0:00:04]} 0-1\n");
}

TEST_F(RecordCommands, ExitStatusSaysWhatWentWrong) {
    struct Row {
        const char* name;
        std::vector<std::string> args;
        int status;
        const char* says;  // on stderr
        bool writes;
    };
    // Status 1 means the game or file isn't there, 2 a wrong command line, 3 a PGN that doesn't
    // fit the game. "last" is game 2 with its one press, so the four-move PGN has 3 more.
    const std::vector<Row> rows = {
        {"count mismatch",
         {"--merge-clock", "last", pgn},
         3,
         "has 4 moves but game 2 recorded 1 press: 3 more in the file",
         false},
        {"count mismatch forced", {"--merge-clock", "last", pgn, "--force"}, 0, "merged the moves both have", true},
        {"no such game", {"--export-csv", "7"}, 1, "no game 7 in", false},
        {"not a game id", {"--export-csv", "seven"}, 2, "'seven' is not a game id or 'last'", false},
        {"two commands", {"--list-games", "--export-csv", "1"}, 2, "give one of", false},
        {"force alone", {"--list-games", "--force"}, 2, "--force goes with --merge-clock", false},
        {"missing PGN",
         {"--merge-clock", "1", "/nonexistent/game.pgn"},
         1,
         "cannot read /nonexistent/game.pgn",
         false},
    };
    for (const Row& row : rows) {
        std::vector<std::string> args{"--games", games};
        args.insert(args.end(), row.args.begin(), row.args.end());
        CommandRun run = tockwise(dir, args);
        EXPECT_EQ(run.status, row.status) << row.name << ": " << run.err;
        EXPECT_NE(run.err.find(row.says), std::string::npos) << row.name << ": " << run.err;
        // A refused command must leave stdout empty, so a redirected output never holds half a
        // result. The forced merge does both: it writes the PGN and still explains itself on
        // stderr.
        EXPECT_EQ(!run.out.empty(), row.writes) << row.name << ": " << run.out;
    }
    // Reading a record that isn't there neither fails nor creates it.
    CommandRun none = tockwise(dir, {"--games", dir.file("none.db"), "--list-games"});
    EXPECT_EQ(none.status, 0);
    EXPECT_EQ(none.out, "");
    EXPECT_NE(::access(dir.file("none.db").c_str(), F_OK), 0);
    // Unlike the listing, which is simply empty, asking for the last game of a missing record is
    // an error.
    CommandRun last = tockwise(dir, {"--games", dir.file("none.db"), "--export-csv", "last"});
    EXPECT_EQ(last.status, 1);
    EXPECT_NE(last.err.find("no games recorded in"), std::string::npos) << last.err;
}

}  // namespace
}  // namespace tw
