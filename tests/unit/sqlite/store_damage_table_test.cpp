// The damaged-file cases the other store tests leave out, over both stores
// at once: a zero-length file, a real file truncated mid-page, a folder in
// the file's place. Each: the store starts, says so once (or nothing when
// nothing was lost), keeps working, and leaves what it found aside or alone.
#include "platform/sqlite/game_store.h"
#include "platform/sqlite/sqlite_store.h"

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

// Fills a preference store and a game store, damages both files the same way, then reopens them
// and checks what they report, keep and accept. Each row of the case table pairs a kind of damage
// with an Outcome, and the switch at the end holds the checks for that outcome. The writer's
// stores close when this function returns, before the damage is done. The preference values alone
// come to 20,000 bytes, well past the 5,096 at which one case cuts the file.
void writeBigFiles(const std::string& prefs, const std::string& games) {
    SqlitePreferenceStore p(prefs);
    for (int i = 0; i < 200; ++i) p.setString("key" + std::to_string(i), std::string(100, 'p'));
    GameStore g(games);
    for (int game = 0; game < 20; ++game) {
        g.begin({"same", "300", "ANN", "BOB"});
        // 2 - ply % 2 alternates the sides: ply 1 gives 1, ply 2 gives 2, ply 3 gives 1.
        for (int ply = 1; ply <= 60; ++ply) g.press({2 - ply % 2, ply, 1000, 299000, 0});
        g.end("1-0", "flag");
    }
}

// Sorts the cases by what becomes of the damaged path: used as a new store, renamed and replaced,
// or left untouched while the store runs in memory.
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
             // mkdir fails on a path that exists, so the file has to go first. The file put inside
             // later shows whether the folder's contents were left alone.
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
        // A folder cannot be read as a file, so that case has no bytes to compare and checks the
        // file inside it instead.
        const bool files = c.outcome != Outcome::LeftAloneInMemory;
        const std::string prefsBefore = files ? readWhole(prefsPath) : "", gamesBefore = files ? readWhole(gamesPath) : "";

        // Capture starts before the stores open, so that messages from their constructors are
        // counted too.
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
                // The 20 earlier games are gone with the emptied file; the one listed is the game
                // just played.
                EXPECT_EQ(games.list().size(), 1u);
                break;
            case Outcome::MovedAside:
                EXPECT_TRUE(prefs.durable() && games.durable()) << said;
                EXPECT_EQ(countOf(said, "was damaged; kept it as"), 2) << said;
                // Two messages in total, one for each store, so using them after the reopening
                // must add none.
                EXPECT_EQ(countOf(said, "tockwise: "), 2) << said;
                // Comparing inside EXPECT_TRUE keeps a mismatch from printing both files' bytes.
                EXPECT_TRUE(readWhole(prefs.movedAsideTo()) == prefsBefore);
                EXPECT_TRUE(readWhole(games.movedAsideTo()) == gamesBefore);
                EXPECT_EQ(games.list().size(), 1u) << "a fresh history takes new games";
                break;
            case Outcome::LeftAloneInMemory:
                // Fails if either store claims to be durable, as neither has a file to write to.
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
