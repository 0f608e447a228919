// The games store keeping every game apart, against the real SQLite file: a
// correction and a delete during a live game, a full disk mid-game, and the
// read side refusing files that are not games files without touching them.
#include "backends/sqlite/game_store.h"

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "record/csv.h"
#include "store_fixture.h"

namespace tw {
namespace {

using record::EntryKind;
using testing::countOf;
using testing::sqlText;
using testing::StderrCapture;
using testing::TempDir;
using testing::writeWhole;

// 2025-12-23 18:45:37.123 UTC.
constexpr std::int64_t kStart = 1766515537123;

RecordedStart startOf(std::string white) { return {"tournament", "60", white, "B"}; }

// An ordinary press with no time added. Odd plies belong to side 1 and even ones to side 2: 2 - 3
// % 2 is 1, 2 - 4 % 2 is 2.
record::Press move(int ply, std::int64_t used, std::int64_t clock) { return {2 - ply % 2, ply, used, clock, 0}; }

// Every name in the folder, to see that nothing was created or renamed.
std::vector<std::string> namesIn(const std::string& dir) {
    // Sorted because directory_iterator gives no fixed order, and two snapshots are compared with
    // ==.
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

// Each step gets a fresh folder and two stores open on the same file, `store` as the writer and
// `otherWindow` as a second window. A failed ASSERT inside a step returns from its lambda only, so
// the integrity check after it and the remaining steps still run.
TEST(GameStoreRecord, LiveGameCorrectionDeleteAndIds) {
    struct Step {
        const char* name;
        std::function<void(GameStore& store, GameStore& otherWindow, const std::string& path)> run;
    };
    // The steps share nothing, so their order doesn't matter. Each must end the game it leaves
    // open, or delete it, before returning.
    const std::vector<Step> steps = {
        {"a correction of the move counter keeps every press and itself",
         [](GameStore& store, GameStore&, const std::string&) {
             store.beginAt(startOf("Ann"), kStart);
             // Both sides lose 1000 ms a move: plies 1 and 2 leave 59000, plies 3 and 4 leave
             // 58000.
             for (int ply = 1; ply <= 4; ++ply) store.press(move(ply, 1000, 60000 - 1000 * ((ply + 1) / 2)));
             // The correction carries the ply of the last move before it, so two entries have ply
             // 4 and the ply alone does not identify an entry. It starts from the 58000 ms that
             // ply 4 left and takes side 2 from 2 moves back to 1.
             record::Press correction;
             correction.kind = EntryKind::Correction;
             correction.side = 2;
             correction.ply = 4;
             correction.clockBeforeMs = 58000;
             correction.clockMs = 80600;
             correction.movesBefore = 2;
             correction.movesAfter = 1;
             store.press(correction);
             for (int ply = 5; ply <= 8; ++ply) store.press(move(ply, 1000, 57000));
             // The fallen flag is an entry of its own kind, with the clock at 0 and a ply one past
             // the last completed move.
             record::Press flag = move(9, 56000, 0);
             flag.kind = EntryKind::Flag;
             store.press(flag);
             // The id is taken before end(), as the game is no longer the current one afterwards.
             const std::int64_t id = store.currentGame();
             store.end("0-1", "flag");
             std::optional<record::Game> game = store.load(id);
             ASSERT_TRUE(game);
             ASSERT_EQ(game->presses.size(), 10u);
             // Ten entries are stored, 8 moves, a correction and a flag, but pressCount counts
             // just the moves.
             EXPECT_EQ(game->pressCount, 8);
             EXPECT_EQ(game->presses[4], correction);
             EXPECT_EQ(game->presses[9], flag);
             // The correction sits at index 4 and shifts what follows by one, so from there on
             // index and ply are equal.
             for (int i : {5, 6, 7, 8}) EXPECT_EQ(game->presses[std::size_t(i)].ply, i);
             // The CSV read back by the app's own reader is the record.
             std::optional<record::Game> back = record::gameFromCsv(record::gameToCsv(*game));
             ASSERT_TRUE(back);
             EXPECT_EQ(back->presses, game->presses);
         }},
        {"a game being played is not deleted, from this window or another",
         [](GameStore& store, GameStore& other, const std::string& path) {
             store.beginAt(startOf("Live"), kStart);
             store.press(move(1, 1000, 59000));
             const std::int64_t id = store.currentGame();
             // The other store has to learn from the file that the game has a live writer, since
             // it did not begin the game itself.
             EXPECT_FALSE(other.remove(id));
             EXPECT_NE(other.removeError().find("being played"), std::string::npos) << other.removeError();
             EXPECT_FALSE(store.remove(id));
             EXPECT_NE(store.removeError().find("being played"), std::string::npos) << store.removeError();
             store.press(move(2, 1000, 59000));
             // The refused deletes must have removed nothing: the press from before them and the
             // one after are both in the file.
             EXPECT_EQ(sqlText(path, "SELECT count(*) FROM presses WHERE game = " + std::to_string(id)), "2");
             ASSERT_TRUE(other.load(id));
             EXPECT_EQ(other.load(id)->reason, "playing");
             store.end("*", "quit");
             // Once the game has ended, the same delete from the same window goes through.
             EXPECT_TRUE(other.remove(id)) << other.removeError();
         }},
        {"ids are never given twice, even after the newest game is deleted",
         [](GameStore& store, GameStore& other, const std::string&) {
             store.beginAt(startOf("Gone"), kStart);
             const std::int64_t gone = store.currentGame();
             store.press(move(1, 611000, 0));
             store.end("*", "quit");
             // The newest game is the one that matters here. A plain SQLite INTEGER PRIMARY KEY
             // takes the highest id present plus one, so deleting the top row would hand its id
             // out again.
             ASSERT_TRUE(other.remove(gone));
             store.beginAt(startOf("Next"), kStart);
             EXPECT_GT(store.currentGame(), gone);
             std::optional<record::Game> next = store.load(store.currentGame());
             ASSERT_TRUE(next);
             // A reused id would show up here as well, if presses of the deleted game had stayed
             // behind under it.
             EXPECT_TRUE(next->presses.empty()) << "the deleted game's presses are shown as the new one's";
             store.end("*", "quit");
         }},
        {"a game deleted under its writer takes no more presses",
         [](GameStore& store, GameStore&, const std::string& path) {
             store.beginAt(startOf("Under"), kStart);
             const std::int64_t id = store.currentGame();
             store.press(move(1, 1000, 59000));
             // As an older build, which knew no writer, would delete it.
             std::string sql = "DELETE FROM presses WHERE game = " + std::to_string(id) +
                               "; DELETE FROM games WHERE id = " + std::to_string(id);
             // Goes through its own connection, because remove() would refuse a game that is being
             // played.
             sqlite3* db = nullptr;
             ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
             ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
             sqlite3_close(db);
             // The writer finds out at its next press. It must drop the game rather than add a
             // press row that belongs to no game, and the following beginAt() must work again with
             // a higher id.
             store.press(move(2, 1000, 59000));
             EXPECT_FALSE(store.inGame());
             EXPECT_EQ(sqlText(path, "SELECT count(*) FROM presses WHERE game = " + std::to_string(id)), "0");
             store.beginAt(startOf("After"), kStart);
             EXPECT_GT(store.currentGame(), id);
             store.end("*", "quit");
         }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        TempDir dir;
        const std::string path = dir.file("games.db");
        StderrCapture err;
        GameStore store(path);
        GameStore otherWindow(path);
        // Both are checked up front, as a store that fell back to keeping no history would make
        // the steps fail in misleading ways.
        ASSERT_TRUE(store.durable() && otherWindow.durable());
        step.run(store, otherWindow, path);
        EXPECT_EQ(sqlText(path, "PRAGMA integrity_check"), "ok");
    }
}

// The disk fills mid-game and frees again: nothing is lost, and while the
// record is not kept trouble() says so.
TEST(GameStoreRecord, AFullDiskKeepsThePressesUntilItTakesThem) {
    TempDir dir;
    const std::string path = dir.file("games.db");
    StderrCapture err;
    GameStore store(path);
    store.beginAt(startOf("Ann"), kStart);
    store.press(move(1, 1000, 59000));
    const std::int64_t id = store.currentGame();
    EXPECT_EQ(store.trouble(), "");

    ::signal(SIGXFSZ, SIG_IGN);
    // A file size limit stands in for the full disk: writes past it fail with EFBIG. SIGXFSZ is
    // ignored because its default action would end the test process instead. The old limit is
    // saved so that it can be put back.
    rlimit limit{};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    const rlim_t saved = limit.rlim_cur;
    // Lowers the soft limit alone. The hard limit stays, so an unprivileged process may raise the
    // soft one again.
    limit.rlim_cur = 1;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
    for (int ply = 2; ply <= 40; ++ply) store.press(move(ply, 1000, 59000));
    EXPECT_TRUE(store.inGame());
    // Plies 2 to 40 are 39 presses, all held in memory; ply 1 was written before the limit.
    EXPECT_EQ(store.pendingWrites(), 39u);
    EXPECT_NE(store.trouble().find("not being saved"), std::string::npos) << store.trouble();
    limit.rlim_cur = saved;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
    ::signal(SIGXFSZ, SIG_DFL);

    // Nothing asks for a retry: the next calls after the space returns must write the waiting
    // presses along with their own, in full, before the game is closed.
    store.press(move(41, 1000, 59000));
    store.end("1-0", "flag");
    EXPECT_EQ(store.pendingWrites(), 0u);
    EXPECT_EQ(store.trouble(), "");
    EXPECT_TRUE(store.durable());
    std::optional<record::Game> game = store.load(id);
    ASSERT_TRUE(game);
    EXPECT_EQ(game->presses.size(), 41u);
    EXPECT_EQ(game->result, "1-0");
    // 39 presses failed to reach the file, but the user is told once.
    EXPECT_EQ(countOf(err.text(), "could not be written"), 1) << err.text();
}

// The read side opens nothing it does not know as its own, and changes
// nothing: no new file, no "*.corrupt-..." copy.
TEST(GameStoreRecord, ReadAccessRefusesFilesThatAreNotGamesFiles) {
    // `make` prepares the path inside the case's own folder and returns it; `says` is a part of
    // the refusal text expected for it.
    struct Case {
        const char* name;
        std::function<std::string(const TempDir& dir)> make;  // the path to read
        const char* says;
    };
    // The first two are sound SQLite databases, so opening them succeeds and the tables have to
    // give them away. SQLite also takes a zero-length file for an empty database, which is why
    // that needs its own answer. /dev/zero never ends, so it has to be turned down by its file
    // type and not by reading it through.
    const std::vector<Case> cases = {
        {"another program's database",
         [](const TempDir& dir) {
             std::string path = dir.file("other.db");
             sqlite3* db = nullptr;
             sqlite3_open(path.c_str(), &db);
             sqlite3_exec(db, "CREATE TABLE notes(body TEXT); INSERT INTO notes VALUES('x');", nullptr, nullptr,
                          nullptr);
             sqlite3_close(db);
             return path;
         },
         "not a games file"},
        {"the preferences file",
         [](const TempDir& dir) {
             std::string path = dir.file("preferences.db");
             sqlite3* db = nullptr;
             sqlite3_open(path.c_str(), &db);
             sqlite3_exec(db, "CREATE TABLE preferences(key TEXT, kind INTEGER, value, PRIMARY KEY(key, kind))",
                          nullptr, nullptr, nullptr);
             sqlite3_close(db);
             return path;
         },
         "not a games file"},
        {"a folder", [](const TempDir& dir) { return dir.path(); }, "is a folder"},
        {"an empty file",
         [](const TempDir& dir) {
             writeWhole(dir.file("empty.db"), "");
             return dir.file("empty.db");
         },
         "is empty"},
        {"text",
         [](const TempDir& dir) {
             writeWhole(dir.file("text.db"), std::string(5000, 'x'));
             return dir.file("text.db");
         },
         "not an SQLite database"},
        {"/dev/zero", [](const TempDir&) { return std::string("/dev/zero"); }, "not a regular file"},
        {"missing", [](const TempDir& dir) { return dir.file("none.db"); }, "does not exist"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string path = c.make(dir);
        // Taken after make(), so the prepared file is in both snapshots and any difference comes
        // from the store.
        const std::vector<std::string> before = namesIn(dir.path());
        StderrCapture err;
        {
            // The inner scope closes the store before the checks below, so whatever closing prints
            // or leaves in the folder is counted too.
            GameStore store(path, GameStore::Access::Read);
            EXPECT_NE(store.refusal().find(c.says), std::string::npos) << store.refusal();
            EXPECT_TRUE(store.list().empty());
            // Recording into a refused file is ignored without a crash and without a second
            // message: the count below allows one line for the whole life of the store.
            store.begin(startOf("Ann"));
            store.press(move(1, 1000, 59000));
            EXPECT_FALSE(store.inGame());
        }
        EXPECT_EQ(countOf(err.text(), "tockwise: "), 1) << err.text();
        EXPECT_EQ(namesIn(dir.path()), before);
    }
}

// A read-only games file is read whole, and a delete on it says why not.
TEST(GameStoreRecord, AReadOnlyFileIsReadAndItsDeleteSaysWhy) {
    TempDir dir;
    const std::string path = dir.file("games.db");
    {
        // Closed before the chmod, so that the game is complete in the file and the reader finds
        // no open writer.
        GameStore store(path);
        store.beginAt(startOf("Ann"), kStart);
        store.press(move(1, 1000, 59000));
        store.end("1-0", "flag");
    }
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    // A reader of a WAL database normally needs side files next to it. The comparison at the end,
    // made while the reader is still open, shows that none appeared.
    const std::vector<std::string> before = namesIn(dir.path());
    StderrCapture err;
    GameStore reader(path, GameStore::Access::Read);
    EXPECT_EQ(reader.refusal(), "");
    ASSERT_EQ(reader.list().size(), 1u);
    EXPECT_EQ(reader.load(reader.list()[0].id)->presses.size(), 1u);
    // The refusal is reported through removeError(), and the folder is compared after it, so a
    // failed delete leaves no file behind either.
    EXPECT_FALSE(reader.remove(reader.list()[0].id));
    EXPECT_NE(reader.removeError().find("read-only"), std::string::npos) << reader.removeError();
    EXPECT_EQ(namesIn(dir.path()), before);
}

// Values a hand edit put in the file are checked before use.
TEST(GameStoreRecord, ValuesOutOfRangeAreLeftOut) {
    TempDir dir;
    const std::string path = dir.file("games.db");
    std::int64_t id = 0;
    {
        GameStore store(path);
        store.beginAt(startOf("Ann"), kStart);
        id = store.currentGame();
        store.press(move(1, 1000, 59000));
        store.press(move(2, 1000, 59000));
        store.end("1-0", "flag");
    }
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    // The file holds one game, so seq = 2 is enough to pick its second press. 2147483647 still
    // fits an int, so reading it raises no error and a range check has to catch it.
    ASSERT_EQ(sqlite3_exec(db, "UPDATE presses SET ply = 2147483647 WHERE seq = 2", nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    StderrCapture err;
    GameStore store(path);
    std::optional<record::Game> game = store.load(id);
    ASSERT_TRUE(game);
    // The bad press is skipped and named once on stderr; the game and its good press stay
    // readable.
    EXPECT_EQ(game->presses.size(), 1u);
    EXPECT_EQ(countOf(err.text(), "out of range"), 1) << err.text();
    const std::vector<record::Game> listed = store.list();
    ASSERT_EQ(listed.size(), 1u);
    // The listing reports a count without returning the presses, so it needs its own bound against
    // the same bad row.
    EXPECT_LE(listed[0].pressCount, GameStore::kMaxPlies);
}

}  // namespace
}  // namespace tw
