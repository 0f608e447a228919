// The history's contract, held by both of its implementations: the games
// store (desktop) and the journal recorder's in-memory games (headless).
#include <functional>
#include <memory>

#include <gtest/gtest.h>

#include "backends/headless/journal_recorder.h"
#include "backends/sqlite/game_store.h"
#include "store_fixture.h"

namespace tw {
namespace {

using testing::TempDir;

struct Backend {
    const char* name;
    // Makes a recorder that is also the history, over `dir`.
    std::function<std::unique_ptr<GameRecorder>(const TempDir& dir, Journal& journal)> make;
};

const Backend kBackends[] = {
    {"GameStore",
     [](const TempDir& dir, Journal&) -> std::unique_ptr<GameRecorder> {
         return std::make_unique<GameStore>(dir.file("games.db"));
     }},
    {"JournalRecorder",
     [](const TempDir&, Journal& journal) -> std::unique_ptr<GameRecorder> {
         return std::make_unique<JournalRecorder>(journal);
     }},
};

GameHistory& historyOf(GameRecorder& r) { return dynamic_cast<GameHistory&>(r); }

TEST(GameHistory, ListsNewestFirstLoadsAndRemoves) {
    for (const Backend& b : kBackends) {
        SCOPED_TRACE(b.name);
        TempDir dir;
        Journal journal;
        auto recorder = b.make(dir, journal);
        GameHistory& history = historyOf(*recorder);
        EXPECT_EQ(history.lastId(), 0);
        EXPECT_EQ(history.count(), 0);
        EXPECT_TRUE(history.list(0, 10).empty());

        // Five games, the n-th with n plies; the last one left open.
        for (int n = 1; n <= 5; ++n) {
            recorder->begin({"same", "300", "W" + std::to_string(n), "B"});
            for (int ply = 1; ply <= n; ++ply) recorder->press({2 - ply % 2, ply, ply * 100, 300000 - ply, 0});
            if (n < 5) recorder->end(n % 2 ? "1-0" : "0-1", "timeup");
        }
        EXPECT_EQ(history.count(), 5);
        const std::int64_t last = history.lastId();
        ASSERT_NE(last, 0);

        const auto page = history.list(1, 3);
        ASSERT_EQ(page.size(), 3u);
        EXPECT_EQ(page[0].white, "W4");
        EXPECT_EQ(page[2].white, "W2");
        EXPECT_EQ(page[0].pressCount, 4);
        EXPECT_TRUE(page[0].presses.empty());
        EXPECT_EQ(page[0].result, "0-1");
        EXPECT_EQ(history.list(4, 3).size(), 1u);
        EXPECT_TRUE(history.list(5, 3).empty());
        EXPECT_EQ(history.list(0, -1).size(), 5u);

        // The open game reads as not ended; a loaded game has its presses.
        auto open = history.load(last);
        ASSERT_TRUE(open);
        EXPECT_EQ(open->white, "W5");
        EXPECT_EQ(open->result, "*");
        // The store says it is still being played; the run's journal, closed.
        EXPECT_EQ(open->reason, b.name == std::string("GameStore") ? "playing" : "closed");
        ASSERT_EQ(open->presses.size(), 5u);
        EXPECT_EQ(open->presses[4], (record::Press{1, 5, 500, 299995, 0}));
        EXPECT_FALSE(history.load(last + 100));

        // Removing: the game and only it; a second time is refused.
        const std::int64_t second = page[0].id;
        EXPECT_TRUE(history.remove(second));
        EXPECT_FALSE(history.remove(second));
        EXPECT_FALSE(history.load(second));
        EXPECT_EQ(history.count(), 4);
        EXPECT_EQ(history.list(1, 1).at(0).white, "W3");
        EXPECT_EQ(history.lastId(), last);
    }
}

}  // namespace
}  // namespace tw
