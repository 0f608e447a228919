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

// A fixed path, not a search of PATH: a copy installed elsewhere counts as absent and the
// read-back is skipped.
constexpr const char* kPgnExtract = "/usr/games/pgn-extract";

// Binary mode keeps CRLF line ends and every other byte as stored. A file that cannot be opened
// reads as an empty string.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// TW_TEST_DIR has to come from the build as a string literal. The check is EXPECT because gtest's
// ASSERT macros return without a value and so cannot be used in a function that returns one; a
// missing fixture is reported and the test goes on with empty text.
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
    // The quotes in the name make each merge prove that tag values are escaped: the tag has to
    // read Bob \"the Brick\".
    game.black = "Bob \"the Brick\"";
    std::int64_t clock[2] = {300000, 300000};
    for (int ply = 1; ply <= presses; ++ply) {
        int side = ply % 2 == 1 ? 1 : 2;
        std::int64_t used = ply * 1000 + 500;
        // Ply 1 leaves White 300000 + 2000 - 1500 = 300500 ms, shown as 0:05:00; ply 2 leaves
        // Black 299500, shown as 0:04:59; ply 3 leaves White 299000, also 0:04:59. From ply 36 on
        // the clocks fall below zero, which formatClockTime shows as 0:00:00. Changing these
        // numbers changes the times expected throughout the tests below.
        clock[side - 1] += 2000 - used;
        game.presses.push_back({side, ply, used, clock[side - 1], 2000});
    }
    return game;
}

// Lines the merge wrote into are wrapped anew: texts are compared with each
// run of white space as one space.
std::string oneSpaced(const std::string& text) { return std::regex_replace(text, std::regex("\\s+"), " "); }

// The merge's commands taken out again: a comment of their own goes, an
// existing comment keeps its text.
std::string withoutClockComments(const std::string& text) {
    // Matches a comment that holds nothing but the two commands, along with the space before it.
    // The gap between the commands is \s because a line may be wrapped there.
    static const std::regex own(R"(\s*\{\[%clk \d+:\d\d:\d\d\]\s\[%emt \d+:\d\d:\d\d\]\})");
    // Needs white space after the second command, so it matches only where older comment text
    // follows; putting back "{" leaves that text as it was.
    static const std::regex joined(R"(\{\[%clk \d+:\d\d:\d\d\]\s\[%emt \d+:\d\d:\d\d\]\s)");
    return oneSpaced(std::regex_replace(std::regex_replace(text, own, ""), joined, "{"));
}

// No line the merge wrote into is longer than PGN's export width.
void expectLinesWithin(const std::string& text, std::size_t width) {
    std::size_t begin = 0;
    while (begin < text.size()) {
        std::size_t end = text.find('\n', begin);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(begin, end - begin);
        // Only lines with a clock are measured, since lines copied from the file may be of any
        // length.
        if (line.find("[%clk") != std::string::npos) {
            // In a CRLF file the line still ends in its CR, which does not count towards the
            // width.
            EXPECT_LE(line.size(), width + (line.ends_with("\r") ? 1 : 0)) << line;
        }
        begin = end + 1;
    }
}

// When the program cannot be executed, ran stays false and both texts stay empty. Otherwise out
// holds the games it wrote and err its diagnostics and summary.
struct ReaderVerdict {
    bool ran = false;
    std::string out;
    std::string err;
};

ReaderVerdict readBack(const std::string& pgn) {
    ReaderVerdict verdict;
    if (::access(kPgnExtract, X_OK) != 0) return verdict;
    // The process id keeps test programs that run at the same time apart. Calls within one process
    // reuse the same names, which works because each call removes its files before it returns.
    std::string base = (std::filesystem::temp_directory_path() / ("tw-pgn-" + std::to_string(::getpid()))).string();
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the command reads the file.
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
        // Returns without a failure, so the other checks of a test still count on a machine that
        // lacks the tool.
        return;
    }
    EXPECT_EQ(countOf(verdict.err, "Line number"), 0) << verdict.err;
    // The summary has to match word for word, singular and plural: "1 game matched out of 1." or
    // "2 games matched out of 2.". A game that the reader drops changes the numbers and fails the
    // search.
    std::string matched = std::to_string(games) + (games == 1 ? " game" : " games") + " matched out of " +
                          std::to_string(games) + ".";
    EXPECT_NE(verdict.err.find(matched), std::string::npos) << verdict.err;
    // It wraps long comments; the commands count wherever the lines break.
    std::string out = std::regex_replace(verdict.out, std::regex("\\s+"), " ");
    EXPECT_EQ(countOf(out, "[%clk "), clockComments) << verdict.out;
    EXPECT_EQ(countOf(out, "[%emt "), clockComments) << verdict.out;
}

// The file has no tags, so the merge writes the four it can fill from the record, then the blank
// line that separates tags from moves. No Result tag appears because recordOf sets no result. The
// first move line stops after "2. c4" at 78 characters, as the next comment would overrun the
// width.
TEST(PgnMerge, BareMovesGetTagsAndAClockPerMove) {
    PgnMerge merged = mergeClockIntoPgn(fixture("bare_moves.pgn"), recordOf(3), false);
    ASSERT_EQ(merged.status, PgnMerge::Status::Merged) << merged.error;
    EXPECT_EQ(merged.text,
              "[Date \"2025.12.23\"]\n"
              "[White \"Anna\"]\n"
              "[Black \"Bob \\\"the Brick\\\"\"]\n"
              "[TimeControl \"300+2\"]\n"
              "\n"
              "1. d4 {[%clk 0:05:00] [%emt 0:00:01]} d5 {[%clk 0:04:59] [%emt 0:00:02]} 2. c4\n"
              "{[%clk 0:04:59] [%emt 0:00:03]} *\n");
    expectReaderTakes(merged.text, 1, 3);
}

TEST(PgnMerge, AnnotatedGameEndingOnWhitesMoveKeepsEverythingElse) {
    const std::string pgn = fixture("opera.pgn");
    PgnMerge merged = mergeClockIntoPgn(pgn, recordOf(33), false);
    ASSERT_EQ(merged.status, PgnMerge::Status::Merged) << merged.error;
    EXPECT_EQ(merged.fileMoves, 33);

    // Known tags stay ("1858.??.??" is partly known); "?" is filled; a missing one is added last.
    std::string expected = pgn;
    // 11 is the length of the tag [Black "?"], so exactly that tag is replaced.
    expected.replace(expected.find("[Black \"?\"]"), 11, "[Black \"Bob \\\"the Brick\\\"\"]");
    std::size_t annotatorEnd = expected.find("\n", expected.find("[Annotator"));
    expected.insert(annotatorEnd, "\n[TimeControl \"300+2\"]");
    // With the clocks taken out, the merged file must equal the original apart from the two tag
    // edits above, so a lost comment, variation or suffix shows up here.
    EXPECT_EQ(withoutClockComments(merged.text), oneSpaced(expected));
    expectLinesWithin(merged.text, kLineWidth);

    // Line breaks become spaces, so the phrases below are found wherever the wrapping fell.
    const std::string t = oneSpaced(merged.text);
    EXPECT_NE(t.find("1. e4 {[%clk 0:05:00] [%emt 0:00:01]} e5"), std::string::npos);
    EXPECT_NE(t.find("12. O-O-O! $1 {[%clk"), std::string::npos) << "NAGs and suffixes stay with their move";
    // White's move 16 is ply 31: it used 31.5 s and leaves 68.0 s, hence 0:00:31 and 0:01:08. The
    // commands go in front of the existing text, inside the same braces.
    EXPECT_NE(t.find("16. Qb8+!! $3 {[%clk 0:01:08] [%emt 0:00:31] A queen sacrifice.} Nxb8 {"), std::string::npos)
        << "one comment per move: the clock joins the one there";
    EXPECT_NE(t.find("17. Rd8# {[%clk 0:00:36] [%emt 0:00:33]} 1-0"), std::string::npos);
    EXPECT_EQ(t.find("Nc6 {[%clk"), std::string::npos) << "variations get no clock";
    expectReaderTakes(merged.text, 1, 33);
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
    EXPECT_NE(t.find("2.g4\n{[%clk 0:04:59] [%emt 0:00:03] the worst move on the board}\n"
                     "Qh4# {[%clk 0:04:57] [%emt 0:00:04]} 0-1\n"),
              std::string::npos)
        << t;
    // Searches back from the second game's Round tag to the Event tag that opens that game;
    // everything from there on must be untouched.
    std::size_t second = pgn.rfind("\n[Event", pgn.find("[Round \"2\"]"));
    ASSERT_NE(second, std::string::npos);
    // Compares from the end of the text, because the clocks added to the first game shift the
    // second one by an unknown amount.
    EXPECT_EQ(t.substr(t.size() - (pgn.size() - second)), pgn.substr(second))
        << "the second game is copied as it was";
    // The reader must find both games, but only four clocks: none may land in the second game.
    expectReaderTakes(t, 2, 4);
}

// Without force a mismatch returns the counts and no text, so a caller has nothing to write out by
// mistake. With force the status is still CountMismatch, but the text is filled; a caller has to
// look at both.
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
        // Clocks are given out until the moves or the presses run out: 30 presses give 30 clocks,
        // 35 give 33, and 0 give none.
        int merged = std::min(row.presses, 33);
        EXPECT_EQ(countOf(forced.text, "[%clk "), merged) << row.name;
        expectReaderTakes(forced.text, 1, merged);
    }
}

// Each row hides moves where they must not be counted, or writes them in an unusual way. In the
// nested row only e4, e5 and Nf3 are on the main line; everything inside the parentheses, at any
// depth, is left out.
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
        // An empty record is enough because fileMoves is filled even when the counts differ. Most
        // rows therefore end as CountMismatch, and only Unreadable is ruled out.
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
    // Byte positions count from 1: in "1. e4 {forgot" the brace has index 6 and is reported as
    // byte 7.
    const std::vector<Row> rows = {
        {"comment never closed", "1. e4 {forgot e5 *", "comment opened at byte 7 is never closed"},
        {"variation never closed", "1. e4 (1. d4 d5 *", "variation is never closed"},
        {"stray parenthesis", "1. e4 ) e5 *", "')' at byte 7"},
        {"tag without a value", "[Event]\n\n1. e4 *", "malformed tag at byte 1"},
        {"tag value never closed", "[Event \"x]\n\n1. e4 *", "malformed tag at byte 1"},
    };
    for (const Row& row : rows) {
        // Force is on to show that it overrides only a count mismatch: a file that cannot be
        // parsed still gives no text.
        PgnMerge merged = mergeClockIntoPgn(row.pgn, recordOf(1), true);
        EXPECT_EQ(merged.status, PgnMerge::Status::Unreadable) << row.name;
        EXPECT_NE(merged.error.find(row.error), std::string::npos) << row.name << ": " << merged.error;
        EXPECT_TRUE(merged.text.empty()) << row.name;
    }
}

// Files as the big sites export them and as people write them: every clock
// lands in its move's one comment, whatever was there is kept, line ends
// stay as they were, and Black first from a FEN takes Black's presses.
TEST(PgnMerge, ExportsAndMadeUpFilesTakeOneClockPerMove) {
    struct Row {
        const char* name;
        std::string pgn;
        int presses;
        std::vector<std::string> contains;  // in the merged text, spaces made one
        std::vector<std::string> absent;
    };
    // Nf3 is followed by two comments: the clock replaces the one in the first, and the second
    // stays a comment of its own. Commands other than the clock, such as the eval, are kept after
    // the new ones.
    const std::string lichess =
        "[Event \"Rated blitz game\"]\n[Site \"https://lichess.org/abcd1234\"]\n[White \"a\"]\n[Black \"b\"]\n"
        "[Result \"*\"]\n[TimeControl \"300+2\"]\n\n"
        "1. e4 { [%eval 0.3] [%clk 0:05:00] } 1... e5 { [%clk 0:04:58] } 2. Nf3?! $6 { [%clk 0:04:57] } "
        "{ Inaccuracy. } 2... Nc6 { [%clk 0:04:50] } *\n";
    const std::string chesscom =
        "[Event \"Live Chess\"]\r\n[Site \"Chess.com\"]\r\n[White \"a\"]\r\n[Black \"b\"]\r\n"
        "[Result \"*\"]\r\n\r\n1. e4 {[%clk 0:09:59.9][%timestamp 1]} 1... c5 {[%clk 0:09:58.3]} "
        "2. Nf3 {[%clk 0:10:04] White is better} 2... d6 *\r\n";
    // White's e4 is already on the board, so the first move in the file is Black's. The four moves
    // are two for each side, which matches the two presses per side in recordOf(4).
    const std::string blackFirst =
        "[Event \"Study\"]\n[SetUp \"1\"]\n[FEN \"rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1\"]\n\n"
        "1... e5 2. Nf3 Nc6 3. Bb5 *\n";
    const std::vector<Row> rows = {
        {"lichess: a clock in a comment with other commands",
         lichess,
         4,
         {"1. e4 {[%clk 0:05:00] [%emt 0:00:01] [%eval 0.3]} 1... e5 {[%clk 0:04:59] [%emt 0:00:02]}",
          "2. Nf3?! $6 {[%clk 0:04:59] [%emt 0:00:03]} { Inaccuracy. }"},
         {"0:04:58", "0:04:50"}},
        {"chess.com: tenths, a timestamp, text after the clock, CRLF",
         chesscom,
         4,
         {"1. e4 {[%clk 0:05:00] [%emt 0:00:01] [%timestamp 1]}",
          "2. Nf3 {[%clk 0:04:59] [%emt 0:00:03] White is better}"},
         {"0:09:59.9", "0:09:58.3", "0:10:04"}},
        {"a FEN with Black to move takes Black's presses first",
         blackFirst,
         4,
         // Ply 2 is Black's first press (2.5 s), ply 1 White's first (1.5 s).
         {"1... e5 {[%clk 0:04:59] [%emt 0:00:02]} 2. Nf3 {[%clk 0:05:00] [%emt 0:00:01]}"},
         {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Game game = recordOf(row.presses);
        PgnMerge merged = mergeClockIntoPgn(row.pgn, game, false);
        ASSERT_EQ(merged.status, PgnMerge::Status::Merged) << merged.error;
        const std::string t = oneSpaced(merged.text);
        for (const std::string& part : row.contains) EXPECT_NE(t.find(part), std::string::npos) << part << "\n" << t;
        for (const std::string& part : row.absent) EXPECT_EQ(t.find(part), std::string::npos) << part << "\n" << t;
        EXPECT_EQ(countOf(merged.text, "[%clk "), row.presses);
        // A clock written as a new comment behind an existing one would show up as "} {[%clk".
        EXPECT_EQ(countOf(merged.text, "} {[%clk"), 0) << "a second comment after a move";
        expectLinesWithin(merged.text, kLineWidth);
        if (row.pgn.find("\r\n") != std::string::npos) {
            // Equal counts mean that each LF has its CR, including the line ends that wrapping and
            // new tags put in.
            EXPECT_EQ(countOf(merged.text, "\n"), countOf(merged.text, "\r\n")) << "a bare LF in a CRLF file";
        }
        expectReaderTakes(merged.text, 1, row.presses);
    }

    // Black first and the record's sides do not add up: refused, saying why.
    std::string odd = blackFirst;
    // With a6 added the file has five moves, as many as the record has presses, but two are
    // White's and three Black's while recordOf(5) has three White and two Black presses. Equal
    // totals are therefore not enough when Black moves first.
    odd.replace(odd.find(" *"), 2, " a6 *");
    PgnMerge refused = mergeClockIntoPgn(odd, recordOf(5), false);
    EXPECT_EQ(refused.status, PgnMerge::Status::CountMismatch);
    EXPECT_NE(refused.error.find("2 White and 3 Black"), std::string::npos) << refused.error;
}

// Only a clock command holding a time is replaced: text that merely starts
// like one is the comment's own and stays, up to its last character.
TEST(PgnMerge, CommentTextThatStartsLikeAClockCommandStaysWhole) {
    for (const char* own : {"see [%emt later, or [note] here", "[%clk\tsoon] and [%emt ]"}) {
        SCOPED_TRACE(own);
        // Black's comment holds a real clock command, so one merge shows both sides of the rule:
        // 0:04:58 is replaced while White's lookalike text stays.
        const std::string pgn = std::string("1. e4 {") + own + "} e5 {[%clk 0:04:58]} *\n";
        PgnMerge merged = mergeClockIntoPgn(pgn, recordOf(2), false);
        ASSERT_EQ(merged.status, PgnMerge::Status::Merged) << merged.error;
        // The new commands come first, then the old text unchanged up to its closing brace, inner
        // brackets and tab included.
        EXPECT_NE(merged.text.find(std::string("{[%clk 0:05:00] [%emt 0:00:01] ") + own + "}"), std::string::npos)
            << merged.text;
        EXPECT_EQ(merged.text.find("0:04:58"), std::string::npos) << merged.text;
    }
}

TEST(PgnMerge, LongLinesAreWrappedOnlyWhereTheMergeWrote) {
    std::string moves;
    // The knights go out on odd moves and back on even ones, which keeps all 40 plies legal for a
    // reader that checks moves, and puts them on one long line.
    for (int m = 1; m <= 20; ++m) moves += std::to_string(m) + (m % 2 ? ". Nf3 Nf6 " : ". Ng1 Ng8 ");
    // 122 characters without a space: wider than the limit, but before the first move, so the
    // merge writes nothing into it and must not wrap it.
    const std::string untouched = "{" + std::string(120, 'x') + "}";
    const std::string pgn = "[Event \"x\"]\n\n" + untouched + "\n" + moves + "*\n";
    PgnMerge merged = mergeClockIntoPgn(pgn, recordOf(40), false);
    ASSERT_EQ(merged.status, PgnMerge::Status::Merged) << merged.error;
    EXPECT_NE(merged.text.find("\n" + untouched + "\n"), std::string::npos) << "a line the merge did not touch stays";
    expectLinesWithin(merged.text, kLineWidth);
    // Starts at the untouched comment to leave out the tags that the merge adds above it.
    const std::string after = merged.text.substr(merged.text.find(untouched));
    EXPECT_EQ(withoutClockComments(after), oneSpaced(untouched + "\n" + moves + "*\n"));
    expectReaderTakes(merged.text, 1, 40);
}

// TimeControl in PGN's grammar when it says the control exactly, else "?"
// with the exact text in our own tag; a file's own that disagrees is said.
TEST(PgnMerge, TimeControlInTheStandardsGrammar) {
    struct Row {
        const char* control;
        const char* standard;
    };
    // One increment on a single stage can be written in the standard form, as in 180+2, but the
    // row with an increment on each of two stages gives "?".
    const std::vector<Row> rows = {
        {"300", "300"},
        {"180+2", "180+2"},
        {"40/5400:1800", "40/5400:1800"},
        {"40/5400:20/3600:900", "40/5400:20/3600:900"},
        {"*60", "*60"},
        {"300d5", "?"},
        {"0d5", "?"},
        {"3600j5x30", "?"},
        {"4c3x6", "?"},
        {"300b3", "?"},
        {"40/5400+30:1800+30", "?"},
        {"180+2 / 60+1", "?"},
        {"", "?"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(pgnTimeControl(row.control), row.standard) << row.control;
        // For an empty control only the conversion above is checked; the merge is not run.
        if (!*row.control) continue;
        Game game = recordOf(1);
        game.control = row.control;
        PgnMerge merged = mergeClockIntoPgn("1. e4 *", game, false);
        ASSERT_EQ(merged.status, PgnMerge::Status::Merged) << row.control;
        EXPECT_NE(merged.text.find(std::string("[TimeControl \"") + row.standard + "\"]"), std::string::npos)
            << merged.text;
        const bool own = std::string(row.standard) == "?";
        // Compares two truth values, so the extra tag must be there when the standard one is "?"
        // and must be absent when the standard one already says everything.
        EXPECT_EQ(merged.text.find(std::string("[TockwiseTimeControl \"") + row.control + "\"]") != std::string::npos,
                  own)
            << merged.text;
        // These files have no TimeControl of their own, so there is nothing for the record to
        // disagree with.
        EXPECT_TRUE(merged.warnings.empty()) << row.control;
    }
    Game game = recordOf(1);
    game.control = "40/5400";
    PgnMerge merged = mergeClockIntoPgn("[TimeControl \"180+2\"]\n\n1. e4 *", game, false);
    // The file's tag wins over the record's control, and the difference is reported as one warning
    // instead of stopping the merge.
    ASSERT_EQ(merged.warnings.size(), 1u);
    EXPECT_NE(merged.warnings[0].find("\"180+2\" is not the record's \"40/5400\""), std::string::npos)
        << merged.warnings[0];
    EXPECT_NE(merged.text.find("[TimeControl \"180+2\"]"), std::string::npos) << "the file's own value stays";
}

// A result the record knows fills a file that has none, tag and marker
// alike; a file's own result is never replaced.
TEST(PgnMerge, TheRecordsResultFillsAnUnfinishedFile) {
    struct Row {
        const char* name;
        const char* pgn;
        const char* result;             // the record's
        std::vector<std::string> want;  // in the merged text
        int warnings;
    };
    // The text that has to come right before the result marker: Black's move with the clock of ply
    // 2. Searching for the two joined shows that the marker itself was changed, not only the tag.
    const std::string moves = "e5 {[%clk 0:04:59] [%emt 0:00:02]} ";
    const std::vector<Row> rows = {
        {"unknown result, tag and marker",
         "[Result \"*\"]\n\n1. e4 e5 *\n",
         "1-0",
         {"[Result \"1-0\"]\n", moves + "1-0\n"},
         0},
        {"no tags at all", "1. e4 e5 *", "0-1", {"[Result \"0-1\"]\n", moves + "0-1"}, 0},
        {"a draw on the board",
         "[Result \"*\"]\n\n1. e4 e5 *\n",
         "1/2-1/2",
         {"[Result \"1/2-1/2\"]\n", moves + "1/2-1/2\n"},
         0},
        {"the file's own result stays",
         "[Result \"0-1\"]\n\n1. e4 e5 0-1\n",
         "1-0",
         {"[Result \"0-1\"]\n", moves + "0-1\n"},
         1},
        {"a record without a result changes nothing",
         "[Result \"*\"]\n\n1. e4 e5 *\n",
         "*",
         {"[Result \"*\"]\n", moves + "*\n"},
         0},
    };
    for (const Row& row : rows) {
        Game game = recordOf(2);
        game.result = row.result;
        PgnMerge merged = mergeClockIntoPgn(row.pgn, game, false);
        ASSERT_EQ(merged.status, PgnMerge::Status::Merged) << row.name;
        for (const std::string& part : row.want)
            EXPECT_NE(oneSpaced(merged.text).find(oneSpaced(part)), std::string::npos)
                << row.name << ": " << part << "\n"
                << merged.text;
        // Only a file whose own result contradicts the record's gives a warning; filling in an
        // unknown result is silent.
        EXPECT_EQ(int(merged.warnings.size()), row.warnings) << row.name;
        // Exactly one tag: an existing Result is changed in place, and one is added only where
        // there was none.
        EXPECT_EQ(countOf(merged.text, "[Result "), 1) << row.name << "\n" << merged.text;
    }
}

// Fractions are dropped, so 999 ms shows as 0:00:00 and 59999 as 0:00:59, and a clock never shows
// more time than is left. Hours are not padded and do not wrap at 24, so 356400000 ms is 99:00:00.
// Anything below zero shows as zero.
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
