// The damaged-file cases the other store tests leave out, over both stores
// at once: a zero-length file, a real file truncated mid-page, a folder in
// the file's place. Each: the store starts, says so once (or nothing when
// nothing was lost), keeps working, and leaves what it found aside or alone.
#include "backends/sqlite/game_store.h"
#include "backends/sqlite/sqlite_store.h"

#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "store_fixture.h"

namespace tw {
namespace {

using testing::countOf;
using testing::readWhole;
using testing::StderrCapture;
using testing::TempDir;
using testing::writeWhole;

void writeBigFiles(const std::string& prefs, const std::string& games) {
    SqlitePreferenceStore p(prefs);
    for (int i = 0; i < 200; ++i) p.setString("key" + std::to_string(i), std::string(100, 'p'));
    GameStore g(games);
    for (int game = 0; game < 20; ++game) {
        g.begin({"same", "300", "ANN", "BOB"});
        for (int ply = 1; ply <= 60; ++ply) g.press({2 - ply % 2, ply, 1000, 299000, 0});
        g.end("1-0", "flag");
    }
}

enum class Outcome { FreshAndSilent, MovedAside, LeftAloneInMemory };

TEST(StoreDamageTable, EachCaseStartsSaysOnceAndKeepsWorking) {
    struct Case {
        const char* name;
        std::function<void(const std::string& file)> damage;  // applied to each store's file
        Outcome outcome;
    };
    const Case cases[] = {
        {"zero length", [](const std::string& f) { writeWhole(f, ""); }, Outcome::FreshAndSilent},
        {"truncated mid-page", [](const std::string& f) { ASSERT_EQ(::truncate(f.c_str(), 4096 + 1000), 0); },
         Outcome::MovedAside},
        {"a folder in the file's place",
         [](const std::string& f) {
             ASSERT_EQ(::unlink(f.c_str()), 0);
             ASSERT_EQ(::mkdir(f.c_str(), 0700), 0);
             writeWhole(f + "/inside", "keep me");
         },
         Outcome::LeftAloneInMemory},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string prefsPath = dir.file("preferences.db"), gamesPath = dir.file("games.db");
        writeBigFiles(prefsPath, gamesPath);
        c.damage(prefsPath);
        c.damage(gamesPath);
        const bool files = c.outcome != Outcome::LeftAloneInMemory;
        const std::string prefsBefore = files ? readWhole(prefsPath) : "",
                          gamesBefore = files ? readWhole(gamesPath) : "";

        StderrCapture err;
        SqlitePreferenceStore prefs(prefsPath);
        GameStore games(gamesPath);
        prefs.setInt("sameMin", 9);
        EXPECT_EQ(prefs.getInt("sameMin"), 9) << "values live at least in memory";
        games.begin({"same", "300", "A", "B"});
        games.press({1, 1, 1000, 299000, 0});
        games.end("1-0", "flag");
        const std::string said = err.text();
        switch (c.outcome) {
            case Outcome::FreshAndSilent:
                EXPECT_TRUE(prefs.durable() && games.durable());
                EXPECT_EQ(said, "");
                EXPECT_EQ(games.list().size(), 1u);
                break;
            case Outcome::MovedAside:
                EXPECT_TRUE(prefs.durable() && games.durable()) << said;
                EXPECT_EQ(countOf(said, "was damaged; kept it as"), 2) << said;
                EXPECT_EQ(countOf(said, "tockwise: "), 2) << said;
                EXPECT_TRUE(readWhole(prefs.movedAsideTo()) == prefsBefore);
                EXPECT_TRUE(readWhole(games.movedAsideTo()) == gamesBefore);
                EXPECT_EQ(games.list().size(), 1u) << "a fresh history takes new games";
                break;
            case Outcome::LeftAloneInMemory:
                EXPECT_FALSE(prefs.durable() || games.durable());
                EXPECT_EQ(countOf(said, "tockwise: "), 2) << said;
                EXPECT_EQ(readWhole(prefsPath + "/inside"), "keep me");
                EXPECT_EQ(readWhole(gamesPath + "/inside"), "keep me");
                break;
        }
    }
}

}  // namespace
}  // namespace tw

namespace tw {
namespace {

// Found by the game_store fuzzer: a file whose b-tree is out of order opened
// and took new games, and a new game's id came back as an old game's.
TEST(StoreDamageTable, AGamesFileThatFailsItsCheckIsMovedAsideBeforeUse) {
    TempDir dir;
    const std::string path = dir.file("games.db");
    const std::string found = readWhole(std::string(TW_TEST_DIR) + "/fuzz/corpus/game_store/crash-shadowed-ids.db");
    ASSERT_FALSE(found.empty());
    writeWhole(path, found);
    StderrCapture err;
    std::int64_t id = 0;
    {
        GameStore store(path);
        EXPECT_FALSE(store.movedAsideTo().empty()) << err.text();
        EXPECT_TRUE(readWhole(store.movedAsideTo()) == found);
        store.begin({"tournament", "180+2", "ANN", "BOB"});
        for (int ply = 1; ply <= 3; ++ply) store.press({2 - ply % 2, ply, ply * 1000, 180000 - ply * 1000, 2000});
        id = store.currentGame();
        store.end("1-0", "flag");
    }
    GameStore again(path);
    auto game = again.load(id);
    ASSERT_TRUE(game);
    EXPECT_EQ(game->white, "ANN");
    EXPECT_EQ(game->presses.size(), 3u);
    EXPECT_EQ(again.list().size(), 1u);
    EXPECT_EQ(countOf(err.text(), "tockwise: "), 1) << err.text();
}

}  // namespace
}  // namespace tw

namespace tw {
namespace {

// Found by the prefs_store fuzzer: rows out of key order pass quick_check; an
// upsert then added a second row for the key and the next run read the old one.
TEST(StoreDamageTable, APreferencesFileWithRowsOutOfOrderIsMovedAside) {
    TempDir dir;
    const std::string path = dir.file("preferences.db");
    const std::string found =
        readWhole(std::string(TW_TEST_DIR) + "/fuzz/corpus/prefs_store/crash-keys-out-of-order.db");
    ASSERT_FALSE(found.empty());
    writeWhole(path, found);
    StderrCapture err;
    {
        SqlitePreferenceStore store(path);
        EXPECT_FALSE(store.movedAsideTo().empty()) << err.text();
        EXPECT_TRUE(readWhole(store.movedAsideTo()) == found);
        store.setInt("fuzzProbe", 1234567);
    }
    SqlitePreferenceStore again(path);
    EXPECT_EQ(again.getInt("fuzzProbe"), 1234567);
    EXPECT_EQ(countOf(err.text(), "tockwise: "), 1) << err.text();
}

}  // namespace
}  // namespace tw
