/*
 * Runs the games store on real SQLite files in temporary folders and checks what it keeps, what it
 * refuses and what it says on stderr. Most tests record through beginAt(), press() and end(), then
 * read back through list(), load() and find(), or through a separate SQLite connection that sees
 * the file as it is. The later ones hand the store an old, damaged, foreign or unreachable file,
 * or take the file away while it is in use. They expect either a working store, with the bad file
 * kept under another name, or a run without history, announced by a single message.
 */
#include "backends/sqlite/game_store.h"

#include <sqlite3.h>

#include <algorithm>

#include <gtest/gtest.h>

#include "store_fixture.h"

namespace tw {
namespace {

using testing::countOf;
using testing::sqlText;
using testing::StderrCapture;
using testing::TempDir;

constexpr std::int64_t kStart = 1766515537123;  // 2025-12-23 18:45:37.123 UTC

RecordedStart startOf(std::string white, std::string black) {
    return {"tournament", "40/5400:1800+30", white, black};
}

// Records plies 1 to `count` with values that differ by ply, so that swapped rows or columns show.
// Ply 3 is side 1, 3001 ms used, 297000 ms left and 30000 ms added. Numbering restarts at 1 on
// every call, so a second call within one game repeats plies.
void playPresses(GameStore& store, int count) {
    for (int ply = 1; ply <= count; ++ply)
        store.press({2 - ply % 2, ply, ply * 1000 + 1, 300000 - ply * 1000, ply % 3 == 0 ? 30000 : 0});
}

// Runs statements over a connection of its own, behind the store's back. A failed ASSERT returns
// from this helper but does not stop the calling test.
void sqlExec(const std::string& path, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
    // Copied before sqlite3_free(), and the connection is closed before the result is asserted, so
    // a failing statement leaks neither.
    std::string message = error ? error : "";
    sqlite3_free(error);
    sqlite3_close(db);
    ASSERT_EQ(rc, SQLITE_OK) << message;
}

TEST(GameStore, RoundTripThroughAReopenedFile) {
    TempDir dir;
    const std::string path = dir.file("games.db");
    // Names are user text: quotes, commas, newlines, SQL and UTF-8 come back as typed.
    const std::string white = "Robert'); DROP TABLE games;--";
    const std::string black = "Ann \"Ace\", O'Neil\nJürgen";
    // Kept outside the block so that the game can be looked up after the first store is gone and
    // the file is opened anew.
    std::int64_t id = 0;
    {
        StderrCapture err;
        GameStore store(path);
        ASSERT_TRUE(store.durable()) << err.text();
        EXPECT_FALSE(store.inGame());
        store.beginAt(startOf(white, black), kStart);
        ASSERT_TRUE(store.inGame());
        id = store.currentGame();
        playPresses(store, 7);
        store.end("0-1", "flag");
        EXPECT_FALSE(store.inGame());
        // A normal run says nothing, from opening the new file to the end of the game.
        EXPECT_EQ(err.text(), "");
    }
    EXPECT_EQ(sqlText(path, "PRAGMA user_version"), std::to_string(GameStore::kSchemaVersion));
    // WAL mode is stored in the database file, so a fresh connection reports it as well.
    EXPECT_EQ(sqlText(path, "PRAGMA journal_mode"), "wal");

    GameStore store(path);
    std::optional<record::Game> game = store.load(id);
    ASSERT_TRUE(game);
    EXPECT_EQ(game->startedUnixMs, kStart);
    EXPECT_EQ(game->type, "tournament");
    EXPECT_EQ(game->control, "40/5400:1800+30");
    EXPECT_EQ(game->white, white);
    EXPECT_EQ(game->black, black);
    EXPECT_EQ(game->result, "0-1");
    EXPECT_EQ(game->reason, "flag");
    EXPECT_EQ(game->pressCount, 7);
    ASSERT_EQ(game->presses.size(), 7u);
    for (int ply = 1; ply <= 7; ++ply) {
        // Repeats the formulas of playPresses(); change the two together.
        record::Press expected{2 - ply % 2, ply, ply * 1000 + 1, 300000 - ply * 1000, ply % 3 == 0 ? 30000 : 0};
        EXPECT_EQ(game->presses[std::size_t(ply - 1)], expected) << "ply " << ply;
    }
    EXPECT_EQ(sqlText(path, "SELECT count(*) FROM games"), "1") << "the names were bound, not spliced";
}

TEST(GameStore, ListsNewestFirstInPagesAndFindsGames) {
    TempDir dir;
    GameStore store(dir.file("games.db"));
    // Game n has n presses, so the names and the press counts both show the order. Newest first
    // puts W5 at index 0 and W(5 - i) at index i.
    for (int n = 1; n <= 5; ++n) {
        store.beginAt(startOf("W" + std::to_string(n), "B"), kStart + n);
        playPresses(store, n);
        store.end("1-0", "timeup");
    }
    std::vector<record::Game> all = store.list();
    ASSERT_EQ(all.size(), 5u);
    for (std::size_t i = 0; i < all.size(); ++i) {
        EXPECT_EQ(all[i].white, "W" + std::to_string(5 - i));
        EXPECT_EQ(all[i].pressCount, int(5 - i));
        EXPECT_TRUE(all[i].presses.empty());
    }
    // The arguments are how many games to skip and how many to return: skipping W5 leaves W4 and
    // W3. Skipping all five gives an empty page, not an error.
    std::vector<record::Game> page = store.list(1, 2);
    ASSERT_EQ(page.size(), 2u);
    EXPECT_EQ(page[0].white, "W4");
    EXPECT_EQ(page[1].white, "W3");
    EXPECT_TRUE(store.list(5, 10).empty());

    struct Row {
        const char* query;
        std::optional<std::int64_t> found;
    };
    // The whole text has to be a number: "2x" finds nothing although game 2 exists. The twenty
    // nines don't fit 64 bits and must count as not found instead of wrapping to some id.
    for (Row row : {Row{"last", all[0].id}, Row{"1", 1}, Row{"5", 5}, Row{"6", std::nullopt}, Row{"0", std::nullopt},
                    Row{"-1", std::nullopt}, Row{"2x", std::nullopt}, Row{"", std::nullopt},
                    Row{"99999999999999999999", std::nullopt}})
        EXPECT_EQ(store.find(row.query), row.found) << "'" << row.query << "'";

    EXPECT_TRUE(store.remove(2));
    // The second call reports that there was nothing left to remove.
    EXPECT_FALSE(store.remove(2));
    EXPECT_FALSE(store.load(2));
    EXPECT_FALSE(store.find("2"));
    EXPECT_EQ(store.list().size(), 4u);
    EXPECT_EQ(sqlText(store.path(), "SELECT count(*) FROM presses WHERE game = 2"), "0");
    // The five games had 1 + 2 + 3 + 4 + 5 = 15 presses. Game 2 takes its two along and no others.
    EXPECT_EQ(sqlText(store.path(), "SELECT count(*) FROM presses"), "13");

    TempDir emptyDir;
    GameStore empty(emptyDir.file("games.db"));
    // With no games at all, "last" has nothing to name and must come back empty.
    EXPECT_FALSE(empty.find("last"));
    EXPECT_TRUE(empty.list().empty());
}

// While its writer runs, a game with no end reads as being played (a killed
// writer's game reads as interrupted: GameStoreDurability).
TEST(GameStore, AGameWhoseEndWasNeverWrittenReadsAsPlaying) {
    TempDir dir;
    const std::string path = dir.file("games.db");
    GameStore writer(path);
    writer.beginAt(startOf("A", "B"), kStart);
    playPresses(writer, 3);
    std::int64_t first = writer.currentGame();
    {
        // Opened while the writer still has the game open, so it also shows that each press can be
        // read by others before end().
        GameStore reader(path);  // another window on the file
        std::optional<record::Game> open = reader.load(first);
        ASSERT_TRUE(open);
        EXPECT_EQ(open->result, "*");
        EXPECT_EQ(open->reason, "playing");
        EXPECT_EQ(open->presses.size(), 3u);
    }
    // A new game ends the open one as "*" "closed" first.
    writer.beginAt(startOf("C", "D"), kStart + 1000);
    // The new game gets its own id, and the three presses stay with the first.
    EXPECT_NE(writer.currentGame(), first);
    EXPECT_EQ(sqlText(path, "SELECT result || ' ' || reason FROM games WHERE id = " + std::to_string(first)),
              "* closed");
    // A press or end without a game is ignored.
    writer.end("1-0", "quit");
    // The call before this one ended the C and D game, so this end() and the press after it have
    // no game to go to. The reasons stay "closed" and "quit" and the press count stays at 3.
    writer.end("0-1", "flag");
    writer.press({1, 1, 5, 5, 0});
    EXPECT_EQ(sqlText(path, "SELECT count(*) FROM presses"), "3");
    EXPECT_EQ(sqlText(path, "SELECT group_concat(reason) FROM games"), "closed,quit");
}

TEST(GameStore, APlyRecordedTwiceKeepsTheFirst) {
    TempDir dir;
    StderrCapture err;
    GameStore store(dir.file("games.db"));
    store.beginAt(startOf("A", "B"), kStart);
    store.press({1, 1, 100, 200, 0});
    // Same ply with other values: the row already written wins, so the 100 ms from the first call
    // are what load() returns.
    store.press({1, 1, 999, 999, 0});
    store.press({1, 1, 999, 999, 0});
    store.press({2, 2, 300, 400, 0});
    // A repeated ply is not treated as a failure of the file, and ply 2 is recorded as usual.
    EXPECT_TRUE(store.durable());
    std::optional<record::Game> game = store.load(store.currentGame());
    ASSERT_TRUE(game);
    ASSERT_EQ(game->presses.size(), 2u);
    EXPECT_EQ(game->presses[0].usedMs, 100);
    // Two repeats, one message.
    EXPECT_EQ(countOf(err.text(), "recorded twice"), 1) << err.text();
}

// The first layout had no added_ms; a file from then opens with its games whole.
TEST(GameStore, MigratesSchemaVersion1) {
    TempDir dir;
    const std::string path = dir.file("games.db");
    // Writes the old layout by hand, with user_version 1 to mark it, since the store itself
    // creates the current one.
    sqlExec(path,
            "CREATE TABLE games(id INTEGER PRIMARY KEY, started_ms INTEGER NOT NULL, type TEXT NOT NULL,"
            " control TEXT NOT NULL, white TEXT NOT NULL, black TEXT NOT NULL, result TEXT, reason TEXT);"
            "CREATE TABLE presses(game INTEGER NOT NULL, ply INTEGER NOT NULL, side INTEGER NOT NULL,"
            " used_ms INTEGER NOT NULL, clock_ms INTEGER NOT NULL, PRIMARY KEY(game, ply)) WITHOUT ROWID;"
            "INSERT INTO games VALUES(1, 1700000000000, 'same', '300', 'Old W', 'Old B', '1-0', 'flag');"
            "INSERT INTO presses VALUES(1, 1, 1, 4000, 296000), (1, 2, 2, 5000, 295000);"
            "PRAGMA user_version = 1;");
    StderrCapture err;
    {
        GameStore store(path);
        ASSERT_TRUE(store.durable()) << err.text();
        // An old layout must be upgraded in place; moving it aside as damaged would lose the
        // user's games from view.
        EXPECT_TRUE(store.movedAsideTo().empty());
        std::optional<record::Game> old = store.load(1);
        ASSERT_TRUE(old);
        EXPECT_EQ(old->white, "Old W");
        ASSERT_EQ(old->presses.size(), 2u);
        // Old presses read as having had no time added, which is the 0 at the end.
        EXPECT_EQ(old->presses[1], (record::Press{2, 2, 5000, 295000, 0}));
        store.beginAt(startOf("New W", "New B"), kStart);
        store.press({1, 1, 1000, 301000, 2000});
        // Numbering goes on after the migrated game 1.
        EXPECT_EQ(store.currentGame(), 2);
    }
    EXPECT_EQ(err.text(), "");
    EXPECT_EQ(sqlText(path, "PRAGMA user_version"), std::to_string(GameStore::kSchemaVersion));
    // The new column takes real values after the upgrade, not just the default for old rows.
    EXPECT_EQ(sqlText(path, "SELECT added_ms FROM presses WHERE game = 2"), "2000");
    EXPECT_EQ(sqlText(path, "PRAGMA integrity_check"), "ok");
}

TEST(GameStore, DamagedFilesAreMovedAsideOnce) {
    // One way for the games file to be unusable; exactly one of `sql` and `bytes` is filled in.
    struct Row {
        const char* name;
        std::string sql;    // builds the file with SQLite when not empty
        std::string bytes;  // else the file's bytes
    };
    // The length 16 keeps the zero byte that ends SQLite's magic text, which a plain string
    // constructor would drop; with 84 more bytes the file is a full 100-byte header and nothing
    // else. The spelling PRJMARY is deliberate: SQLite accepts it as part of the column's type
    // name, so the table is created without its key. The last two rows carry version 2, so the
    // version number alone can't tell them apart from a good file.
    const std::vector<Row> rows = {
        {"not a database", "", std::string("this is not SQLite\n") + std::string(5000, 'x')},
        {"a truncated header", "", std::string("SQLite format 3\0", 16) + std::string(84, '\x7f')},
        {"someone else's database", "CREATE TABLE notes(text); INSERT INTO notes VALUES('keep me');", ""},
        {"our version, another layout", "CREATE TABLE games(x); CREATE TABLE presses(y); PRAGMA user_version = 2;",
         ""},
        // A mutated schema: the id is a plain column, so a new game's id is
        // NULL and the game can never be loaded (found by the fuzzer).
        {"our tables without their keys",
         "CREATE TABLE games(id INTEGER PRJMARY KEY, started_ms INTEGER NOT NULL, type TEXT NOT NULL,"
         " control TEXT NOT NULL, white TEXT NOT NULL, black TEXT NOT NULL, result TEXT, reason TEXT);"
         "CREATE TABLE presses(game INTEGER NOT NULL, ply INTEGER NOT NULL, side INTEGER NOT NULL,"
         " used_ms INTEGER NOT NULL, clock_ms INTEGER NOT NULL, added_ms INTEGER NOT NULL DEFAULT 0,"
         " PRIMARY KEY(game, ply)) WITHOUT ROWID; PRAGMA user_version = 2;",
         ""},
    };
    for (const Row& row : rows) {
        TempDir dir;
        const std::string path = dir.file("games.db");
        if (!row.sql.empty()) sqlExec(path, row.sql);
        else testing::writeWhole(path, row.bytes);
        // Read before the store opens the file, to prove that the copy set aside is the user's
        // data byte for byte.
        const std::string before = testing::readWhole(path);

        StderrCapture err;
        GameStore store(path);
        EXPECT_TRUE(store.durable()) << row.name << ": " << err.text();
        ASSERT_FALSE(store.movedAsideTo().empty()) << row.name << ": " << err.text();
        // Compared inside EXPECT_TRUE so that a failure doesn't print thousands of raw bytes.
        EXPECT_TRUE(testing::readWhole(store.movedAsideTo()) == before) << row.name << ": the kept file differs";
        // The store must be usable at once on the fresh file that took the old one's place, with
        // none of the old content in the listing.
        store.beginAt(startOf("A", "B"), kStart);
        playPresses(store, 2);
        store.end("1-0", "flag");
        EXPECT_EQ(store.list().size(), 1u) << row.name;
        EXPECT_EQ(countOf(err.text(), "tockwise: "), 1) << row.name << ": " << err.text();
        EXPECT_NE(err.text().find("was damaged; kept it as " + store.movedAsideTo()), std::string::npos) << row.name;
    }
}

// Damage past the schema shows only when those pages are read.
TEST(GameStore, DamageFoundWhileReadingMovesTheFileAside) {
    TempDir dir;
    const std::string path = dir.file("games.db");
    {
        GameStore store(path);
        // Twenty games of 30 presses make 600 rows, enough to fill the pages overwritten below.
        for (int n = 0; n < 20; ++n) {
            store.beginAt(startOf("A", "B"), kStart + n);
            playPresses(store, 30);
            store.end("1-0", "flag");
        }
    }
    std::string bytes = testing::readWhole(path);
    // Guards the fill: a shorter file would have it write past the end of the string.
    ASSERT_GT(bytes.size(), 3u * 4096);
    // With 4096-byte pages this hits pages 2 and 3. Page 1, with the header and the schema, stays
    // intact, so opening succeeds and the damage waits for the first read.
    std::fill(bytes.begin() + 4096, bytes.begin() + 3 * 4096, '\xa5');  // the tables' root pages
    testing::writeWhole(path, bytes);

    StderrCapture err;
    GameStore store(path);
    // This read is what meets the damage, so it has to come before movedAsideTo() is checked. It
    // returns an empty list rather than part of one.
    EXPECT_TRUE(store.list().empty());
    ASSERT_FALSE(store.movedAsideTo().empty()) << err.text();
    EXPECT_TRUE(store.durable()) << err.text();
    // The same store object carries on with a new file; nobody has to reopen it.
    store.beginAt(startOf("C", "D"), kStart);
    playPresses(store, 2);
    store.end("0-1", "quit");
    ASSERT_EQ(store.list().size(), 1u);
    EXPECT_EQ(store.list()[0].pressCount, 2);
    EXPECT_EQ(countOf(err.text(), "tockwise: "), 1) << err.text();
}

TEST(GameStore, OutOfReachFilesLeaveTheRunWithoutHistory) {
    TempDir dir;
    testing::writeWhole(dir.file("plain-file"), "x");
    // A schema number above the one this store writes marks a file from a later program.
    sqlExec(dir.file("newer.db"), "CREATE TABLE future(x); PRAGMA user_version = 9;");
    struct Row {
        const char* name;
        std::string path;
        const char* says;
    };
    // None of these is damage, so nothing may be renamed: the file can't be reached, has no name,
    // or belongs to a newer program that still needs it.
    const std::vector<Row> rows = {
        {"folder is a file", dir.file("plain-file/games.db"), "cannot be opened"},
        {"empty path", "", "has an empty name"},
        {"newer schema", dir.file("newer.db"), "was written by a newer Tockwise (schema 9)"},
    };
    for (const Row& row : rows) {
        StderrCapture err;
        {
            GameStore store(row.path);
            EXPECT_FALSE(store.durable()) << row.name;
            EXPECT_TRUE(store.movedAsideTo().empty()) << row.name;
            // Every call must be harmless without a database: recording is ignored and the queries
            // come back empty.
            store.beginAt(startOf("A", "B"), kStart);
            EXPECT_FALSE(store.inGame()) << row.name;
            playPresses(store, 3);
            store.end("1-0", "flag");
            EXPECT_TRUE(store.list().empty()) << row.name;
            EXPECT_FALSE(store.find("last")) << row.name;
        }
        // Counted after the store is closed, so one message covers opening, all the ignored calls
        // and closing.
        EXPECT_EQ(countOf(err.text(), "tockwise: "), 1) << row.name << ": " << err.text();
        EXPECT_NE(err.text().find(row.says), std::string::npos) << row.name << ": " << err.text();
    }
    EXPECT_EQ(sqlText(dir.file("newer.db"), "PRAGMA user_version"), "9") << "a newer file is left alone";
}

TEST(GameStore, AFileRemovedWhileInUseStopsRecording) {
    TempDir dir;
    const std::string path = dir.file("games.db");
    StderrCapture err;
    GameStore store(path);
    store.beginAt(startOf("A", "B"), kStart);
    playPresses(store, 2);
    // Unlinking doesn't close the store's descriptor on a POSIX system. Writes would go on
    // succeeding into a file without a name, and the games would vanish when it is closed, so the
    // store has to notice by itself.
    ASSERT_EQ(std::remove(path.c_str()), 0);
    // Plies 1 and 2 are repeats; 3 and 4 are the new presses that should have been kept.
    playPresses(store, 4);
    EXPECT_FALSE(store.durable());
    EXPECT_NE(err.text().find("was removed or replaced while in use"), std::string::npos) << err.text();
}

TEST(GameStore, DefaultPathFollowsXdgDataHome) {
    const char* savedData = std::getenv("XDG_DATA_HOME");
    // Copied, because setenv() may invalidate the pointer getenv() returned. The pointer is used
    // later just to tell an unset variable from an empty one.
    const std::string saved = savedData ? savedData : "";
    ::setenv("XDG_DATA_HOME", "/data/here", 1);
    EXPECT_EQ(defaultGamesPath(), "/data/here/tockwise/games.db");
    ::setenv("XDG_DATA_HOME", "relative/ignored", 1);
    // The XDG rules call for absolute paths, so a relative value is ignored and the default under
    // the home folder is used.
    EXPECT_EQ(defaultGamesPath().find("relative"), std::string::npos);
    EXPECT_NE(defaultGamesPath().find("/.local/share/tockwise/games.db"), std::string::npos);
    // The environment belongs to the whole process, so it is put back for the tests that run after
    // this one.
    if (savedData) ::setenv("XDG_DATA_HOME", saved.c_str(), 1);
    else ::unsetenv("XDG_DATA_HOME");
}

}  // namespace
}  // namespace tw
