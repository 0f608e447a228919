// The merge is checked on files shaped like real ones, and each merged file is
// read back by pgn-extract (when installed) to show a PGN reader takes it: no
// errors, every game found, and one [%clk] per main-line move kept as a
// comment of that move.
#include "record/pgn_merge.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>

#include <gtest/gtest.h>

namespace tw::record {
namespace {

constexpr const char* kPgnExtract = "/usr/games/pgn-extract";

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string fixture(const std::string& name) {
    std::string text = readFile(std::string(TW_TEST_DIR) + "/unit/record/fixtures/" + name);
    EXPECT_FALSE(text.empty()) << "missing fixture " << name;
    return text;
}

int countOf(const std::string& haystack, const std::string& needle) {
    int count = 0;
    for (std::size_t at = haystack.find(needle); at != std::string::npos; at = haystack.find(needle, at + 1)) ++count;
    return count;
}

// Ply i (from 1) used i seconds and 500 ms; the mover's clock falls from 5:00
// by what was used, with 2 s added per move.
Game recordOf(int presses) {
    Game game;
    game.id = 3;
    game.startedUnixMs = 1766515537123;  // 2025-12-23 UTC
    game.type = "tournament";
    game.control = "300+2";
    game.white = "Anna";
    game.black = "Bob \"the Brick\"";
    std::int64_t clock[2] = {300000, 300000};
    for (int ply = 1; ply <= presses; ++ply) {
        int side = ply % 2 == 1 ? 1 : 2;
        std::int64_t used = ply * 1000 + 500;
        clock[side - 1] += 2000 - used;
        game.presses.push_back({side, ply, used, clock[side - 1], 2000});
    }
    return game;
}

std::string withoutClockComments(const std::string& text) {
    static const std::regex comment(R"( \{\[%clk \d+:\d\d:\d\d\] \[%emt \d+:\d\d:\d\d\]\})");
    return std::regex_replace(text, comment, "");
}

struct ReaderVerdict {
    bool ran = false;
    std::string out;
    std::string err;
};

ReaderVerdict readBack(const std::string& pgn) {
    ReaderVerdict verdict;
    if (::access(kPgnExtract, X_OK) != 0) return verdict;
    std::string base = (std::filesystem::temp_directory_path() / ("tw-pgn-" + std::to_string(::getpid()))).string();
    std::ofstream(base + ".pgn", std::ios::binary) << pgn;
    std::string command = std::string(kPgnExtract) + " " + base + ".pgn >" + base + ".out 2>" + base + ".err";
    verdict.ran = std::system(command.c_str()) == 0;
    verdict.out = readFile(base + ".out");
    verdict.err = readFile(base + ".err");
    for (const char* suffix : {".pgn", ".out", ".err"}) std::remove((base + suffix).c_str());
    return verdict;
}

// pgn-extract exits 0 even on errors; its diagnostics name a line number.
void expectReaderTakes(const std::string& pgn, int games, int clockComments) {
    ReaderVerdict verdict = readBack(pgn);
    if (!verdict.ran) {
        std::fprintf(stderr, "pgn-extract is not installed (scripts/install-deps adds it): not read back\n");
        return;
    }
    EXPECT_EQ(countOf(verdict.err, "Line number"), 0) << verdict.err;
    std::string matched = std::to_string(games) + (games == 1 ? " game" : " games") + " matched out of " +
                          std::to_string(games) + ".";
    EXPECT_NE(verdict.err.find(matched), std::string::npos) << verdict.err;
    // It wraps long comments; the commands count wherever the lines break.
    std::string out = std::regex_replace(verdict.out, std::regex("\\s+"), " ");
    EXPECT_EQ(countOf(out, "[%clk "), clockComments) << verdict.out;
    EXPECT_EQ(countOf(out, "[%emt "), clockComments) << verdict.out;
}

TEST(PgnMerge, BareMovesGetTagsAndAClockPerMove) {
    PgnMerge merged = mergeClockIntoPgn(fixture("bare_moves.pgn"), recordOf(3), false);
    ASSERT_EQ(merged.status, PgnMerge::Status::Merged) << merged.error;
    EXPECT_EQ(merged.text,
              "[Date \"2025.12.23\"]\n"
              "[White \"Anna\"]\n"
              "[Black \"Bob \\\"the Brick\\\"\"]\n"
              "[TimeControl \"300+2\"]\n"
              "\n"
              "1. d4 {[%clk 0:05:00] [%emt 0:00:01]} d5 {[%clk 0:04:59] [%emt 0:00:02]}"
              " 2. c4 {[%clk 0:04:59] [%emt 0:00:03]} *\n");
    expectReaderTakes(merged.text, 1, 3);
}

TEST(PgnMerge, AnnotatedGameEndingOnWhitesMoveKeepsEverythingElse) {
    const std::string pgn = fixture("opera.pgn");
    PgnMerge merged = mergeClockIntoPgn(pgn, recordOf(33), false);
    ASSERT_EQ(merged.status, PgnMerge::Status::Merged) << merged.error;
    EXPECT_EQ(merged.fileMoves, 33);

    // Known tags stay ("1858.??.??" is partly known); "?" is filled; a missing one is added last.
    std::string expected = pgn;
    expected.replace(expected.find("[Black \"?\"]"), 11, "[Black \"Bob \\\"the Brick\\\"\"]");
    std::size_t annotatorEnd = expected.find("\n", expected.find("[Annotator"));
    expected.insert(annotatorEnd, "\n[TimeControl \"300+2\"]");
    EXPECT_EQ(withoutClockComments(merged.text), expected);

    const std::string& t = merged.text;
    EXPECT_NE(t.find("1. e4 {[%clk 0:05:00] [%emt 0:00:01]} e5"), std::string::npos);
    EXPECT_NE(t.find("12. O-O-O! $1 {[%clk"), std::string::npos) << "NAGs and suffixes stay with their move";
    EXPECT_NE(t.find("16. Qb8+!! $3 {[%clk 0:01:08] [%emt 0:00:31]} {A queen sacrifice.} Nxb8 {"), std::string::npos);
    EXPECT_NE(t.find("17. Rd8# {[%clk 0:00:36] [%emt 0:00:33]} 1-0"), std::string::npos);
    EXPECT_EQ(t.find("Nc6 {[%clk"), std::string::npos) << "variations get no clock";
    expectReaderTakes(t, 1, 33);
}

TEST(PgnMerge, FirstOfSeveralGamesMergedTheRestCopied) {
    const std::string pgn = fixture("fools_mate.pgn");
    PgnMerge merged = mergeClockIntoPgn(pgn, recordOf(4), false);
    ASSERT_EQ(merged.status, PgnMerge::Status::Merged) << merged.error;
    const std::string& t = merged.text;
    EXPECT_EQ(t.substr(0, 51), pgn.substr(0, 51)) << "the escape line is kept";
    EXPECT_NE(t.find("[Date \"2025.12.23\"]\n[Round \"1\"]\n[White \"Anna\"]\n[Black \"Bob \\\"the Brick\\\"\"]\n"
                     "[Result \"0-1\"]\n[TimeControl \"300+2\"]\n\n1.f3 {[%clk"),
              std::string::npos)
        << t;
    EXPECT_NE(t.find("2.g4 {[%clk 0:04:59] [%emt 0:00:03]} {the worst move on the board}\n"
                     "Qh4# {[%clk 0:04:57] [%emt 0:00:04]} 0-1\n"),
              std::string::npos)
        << t;
    std::size_t second = pgn.rfind("\n[Event", pgn.find("[Round \"2\"]"));
    ASSERT_NE(second, std::string::npos);
    EXPECT_EQ(t.substr(t.size() - (pgn.size() - second)), pgn.substr(second)) << "the second game is copied as it was";
    expectReaderTakes(t, 2, 4);
}

TEST(PgnMerge, MoveCountMismatchRefusedUnlessForced) {
    const std::string pgn = fixture("opera.pgn");
    struct Row {
        const char* name;
        int presses;
    };
    for (Row row : {Row{"record shorter", 30}, Row{"record longer", 35}, Row{"record empty", 0}}) {
        PgnMerge refused = mergeClockIntoPgn(pgn, recordOf(row.presses), false);
        EXPECT_EQ(refused.status, PgnMerge::Status::CountMismatch) << row.name;
        EXPECT_EQ(refused.fileMoves, 33) << row.name;
        EXPECT_EQ(refused.recordedPresses, row.presses) << row.name;
        EXPECT_TRUE(refused.text.empty()) << row.name;

        PgnMerge forced = mergeClockIntoPgn(pgn, recordOf(row.presses), true);
        EXPECT_EQ(forced.status, PgnMerge::Status::CountMismatch) << row.name;
        int merged = std::min(row.presses, 33);
        EXPECT_EQ(countOf(forced.text, "[%clk "), merged) << row.name;
        expectReaderTakes(forced.text, 1, merged);
    }
}

TEST(PgnMerge, CountsOnlyMainLineMoves) {
    struct Row {
        const char* name;
        const char* pgn;
        int moves;
    };
    const std::vector<Row> rows = {
        {"no spaces after numbers", "1.e4 e5 2.Nf3 Nc6 *", 4},
        {"black's move number", "1. e4 1... e5 2. Nf3 *", 3},
        {"castling written with zeros is a move", "1. e4 e5 2. Nf3 Nf6 3. Bc4 Bc5 4. 0-0 0-0 1/2-1/2", 8},
        {"comment text is not moves", "1. e4 {1. d4 d5 is also fine} e5 *", 2},
        {"line comment", "1. e4 ; 1... c5\ne5 *", 2},
        {"escape line", "1. e4\n% 1... c5\ne5 *", 2},
        {"nested variations", "1. e4 (1. d4 d5 (1... Nf6 2. c4) 2. c4) e5 (1... c5 2. Nf3 (2. c3)) 2. Nf3 *", 3},
        {"a result inside a variation does not end the game", "1. e4 (1. f3 e5 2. g4 Qh4# 0-1) e5 *", 2},
        {"no result: ends where the next game starts", "1. e4 e5\n\n[Event \"next\"]\n\n1. d4 *", 2},
        {"no result at the end of the file", "1. e4 e5 2. Nf3", 3},
        {"null move and promotion", "1. -- e5 2. e8=Q+ *", 3},
        {"only a result", "*", 0},
        {"suffixes and NAGs", "1. e4!? $6 e5?? $4 *", 2},
        {"byte-order mark and CRLF", "\xEF\xBB\xBF[Event \"x\"]\r\n[Site \"y\"]\r\n\r\n1. e4 e5\r\n2. Nf3 *\r\n", 3},
    };
    for (const Row& row : rows) {
        PgnMerge merged = mergeClockIntoPgn(row.pgn, recordOf(0), false);
        EXPECT_NE(merged.status, PgnMerge::Status::Unreadable) << row.name << ": " << merged.error;
        EXPECT_EQ(merged.fileMoves, row.moves) << row.name;
    }
}

TEST(PgnMerge, UnreadableFilesSaySo) {
    struct Row {
        const char* name;
        const char* pgn;
        const char* error;
    };
    const std::vector<Row> rows = {
        {"comment never closed", "1. e4 {forgot e5 *", "comment opened at byte 7 is never closed"},
        {"variation never closed", "1. e4 (1. d4 d5 *", "variation is never closed"},
        {"stray parenthesis", "1. e4 ) e5 *", "')' at byte 7"},
        {"tag without a value", "[Event]\n\n1. e4 *", "malformed tag at byte 1"},
        {"tag value never closed", "[Event \"x]\n\n1. e4 *", "malformed tag at byte 1"},
    };
    for (const Row& row : rows) {
        PgnMerge merged = mergeClockIntoPgn(row.pgn, recordOf(1), true);
        EXPECT_EQ(merged.status, PgnMerge::Status::Unreadable) << row.name;
        EXPECT_NE(merged.error.find(row.error), std::string::npos) << row.name << ": " << merged.error;
        EXPECT_TRUE(merged.text.empty()) << row.name;
    }
}

TEST(PgnMerge, ClockTimesRoundDown) {
    struct Row {
        std::int64_t ms;
        const char* text;
    };
    for (Row row : {Row{0, "0:00:00"}, Row{999, "0:00:00"}, Row{1000, "0:00:01"}, Row{59999, "0:00:59"},
                    Row{60000, "0:01:00"}, Row{3599999, "0:59:59"}, Row{3600000, "1:00:00"},
                    Row{36061000, "10:01:01"}, Row{356400000, "99:00:00"}, Row{-1, "0:00:00"}})
        EXPECT_EQ(formatClockTime(row.ms), row.text) << row.ms;
}

}  // namespace
}  // namespace tw::record
