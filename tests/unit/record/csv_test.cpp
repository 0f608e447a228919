/*
 * Checks a game's CSV form in both directions: the quoting of one field, a whole export byte for
 * byte, and an export read back into a game. The game's own columns are repeated on each press's
 * row. Text that a spreadsheet could run as a formula gets a leading apostrophe, which the reader
 * takes off again.
 */
#include "record/csv.h"

#include <gtest/gtest.h>

namespace tw::record {
namespace {

TEST(RecordCsv, FieldsQuotedPerRfc4180) {
    struct Row {
        const char* name;
        std::string in;
        std::string out;
    };
    // A comma, quote, CR or LF anywhere, or a guarded first character, puts the field in quotes,
    // and inner quotes are doubled. A lone quote so becomes four: the outer pair around a doubled
    // one.
    const std::vector<Row> rows = {
        {"plain", "Anna", "Anna"},
        {"empty", "", ""},
        {"spaces and semicolons stay bare", "Anna Maria; 2", "Anna Maria; 2"},
        {"comma", "Smith, John", "\"Smith, John\""},
        {"quote doubled", "John \"JJ\" Smith", "\"John \"\"JJ\"\" Smith\""},
        {"lone quote", "\"", "\"\"\"\""},
        {"newline", "Line1\nLine2", "\"Line1\nLine2\""},
        {"carriage return", "a\rb", "\"a\rb\""},
        {"all of them", "a,\"b\"\r\nc", "\"a,\"\"b\"\"\r\nc\""},
        {"utf-8 untouched", "Jürgen Ö", "Jürgen Ö"},
        // A spreadsheet's formula starts: quoted behind a "'" (OWASP).
        {"equals", "=1+2", "\"'=1+2\""},
        {"plus", "+X", "\"'+X\""},
        {"minus", "-X-", "\"'-X-\""},
        {"at", "@MAGNUS", "\"'@MAGNUS\""},
        {"tab", "\tA", "\"'\tA\""},
        {"a leading quote is guarded too", "'=x", "\"''=x\""},
        {"guard and quotes", "=\"a\",b", "\"'=\"\"a\"\",b\""},
        {"a formula sign inside", "A=B-C", "A=B-C"},
    };
    for (const Row& row : rows) EXPECT_EQ(csvField(row.in), row.out) << row.name;
}

TEST(RecordCsv, OneRowPerPressWithHeader) {
    Game game;
    game.id = 7;
    game.startedUnixMs = 1766515537123;  // 2025-12-23 18:45:37 UTC
    game.type = "tournament";
    game.control = "40/5400:1800+30";
    game.white = "Smith, John";
    game.black = "Ann \"Ace\"\nO'Neil";
    // The move column is derived from the ply: plies 1 and 2 both belong to move 1, as the
    // expected rows show.
    game.presses = {{1, 1, 4200, 5400800, 5000}, {2, 2, 61000, 5339000, 0}};
    constexpr const char* kHeader =
        "game,started_utc,type,control,white,black,ply,move,side,player,used_ms,clock_ms,added_ms,entry,periods,"
        "moves_left,clock_before_ms,moves_before,moves_after\r\n";
    // Rows end in CRLF, but the bare LF inside Black's name stays as it is, protected by the
    // quotes.
    EXPECT_EQ(gameToCsv(game),
              std::string(kHeader) +
                  "7,2025-12-23 18:45:37,tournament,40/5400:1800+30,\"Smith, John\",\"Ann \"\"Ace\"\"\nO'Neil\","
                  "1,1,1,\"Smith, John\",4200,5400800,5000,move,0,0,0,0,0\r\n"
                  "7,2025-12-23 18:45:37,tournament,40/5400:1800+30,\"Smith, John\",\"Ann \"\"Ace\"\"\nO'Neil\","
                  "2,1,2,\"Ann \"\"Ace\"\"\nO'Neil\",61000,5339000,0,move,0,0,0,0,0\r\n");
    game.presses.clear();
    EXPECT_EQ(gameToCsv(game), kHeader);
}

// The app's own reader gives back every name as typed, the guarded ones
// included, and every entry of the record.
TEST(RecordCsv, ReadBackUnchanged) {
    Game game;
    game.id = 12;
    game.startedUnixMs = 1766515537123;
    game.type = "tournament";
    game.control = "2j3x10";
    game.white = "=1+2";
    // Starts with the guard character itself and holds a comma, quotes and a CRLF, so unguarding
    // and a field that spans lines are tested together.
    game.black = "'@MAGNUS, \"the\"\r\n-X-";
    Press correction;
    correction.kind = EntryKind::Correction;
    correction.side = 2;
    correction.ply = 1;
    correction.clockBeforeMs = 29900;
    correction.clockMs = 80600;
    correction.movesBefore = 2;
    correction.movesAfter = 1;
    Press overtime{1, 2, 3000, 10000, 0};
    overtime.periods = 3;
    Press flag{2, 3, 12000, 0, 0};
    flag.kind = EntryKind::Flag;
    game.presses = {{1, 1, 4200, 5400800, 5000}, correction, overtime, flag};
    std::optional<Game> back = gameFromCsv(gameToCsv(game));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->white, game.white);
    EXPECT_EQ(back->black, game.black);
    EXPECT_EQ(back->control, game.control);
    EXPECT_EQ(back->presses, game.presses);
    // Four entries but two presses: the correction and the flag are kept in the list without being
    // counted.
    EXPECT_EQ(back->pressCount, 2);

    // In turn: a quote never closed, text after a closing quote, and a header that lacks the other
    // columns.
    for (const char* bad : {"\"open", "a,\"b\"c\r\n", "game\r\n1\r\n"}) EXPECT_FALSE(gameFromCsv(bad)) << bad;
}

}  // namespace
}  // namespace tw::record
