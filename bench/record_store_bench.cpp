// The games store: one press recorded (an autocommit INSERT with
// synchronous=FULL; p50/p99/max as counters) and a store of 10,000 games
// opened and listed, whole and by its first page. The file lives under
// $TMPDIR (or /tmp): point it at the disk to measure.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "backends/sqlite/game_store.h"

namespace {

// Together with the plies below, this makes 10,000 x 80 = 800,000 press rows.
constexpr int kGames = 10000;
constexpr int kPliesPerGame = 80;

// Owns a fresh temporary folder for one benchmark run. Declare it before any store that uses it:
// locals are destroyed in reverse order, so the store closes before its folder goes.
class BenchDir {
public:
    BenchDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "tw-games-bench-XXXXXX").string();
        // mkdtemp overwrites the X's in place, so the pattern becomes the real path. On failure
        // path_ stays empty, which ok() reports and the destructor heeds.
        if (::mkdtemp(pattern.data())) path_ = pattern;
    }
    ~BenchDir() {
        std::error_code ignored;
        // Removes the whole folder, so files SQLite puts beside the database go too; the
        // error_code overload keeps a failed removal from throwing.
        if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
    }
    std::string file() const { return path_ + "/games.db"; }
    bool ok() const { return !path_.empty(); }

private:
    std::string path_;
};

// Sorts the caller's samples in place. The index is clamped to the last element: 200 samples give
// p50 at index 100 and p99 at 198, a single sample gives index 0 for both.
void reportPercentiles(benchmark::State& state, std::vector<double>& micros) {
    if (micros.empty()) return;
    std::sort(micros.begin(), micros.end());
    auto at = [&](double q) { return micros[std::min(micros.size() - 1, std::size_t(q * double(micros.size())))]; };
    state.counters["p50_us"] = at(0.50);
    state.counters["p99_us"] = at(0.99);
    state.counters["max_us"] = micros.back();
}

void RecordPress(benchmark::State& state) {
    BenchDir dir;
    if (!dir.ok()) return state.SkipWithError("no temporary folder");
    tw::GameStore store(dir.file());
    store.begin({"tournament", "40/5400:1800+30", "White Player", "Black Player"});
    std::vector<double> micros;
    int ply = 0;
    for (auto _ : state) {
        ++ply;
        auto start = std::chrono::steady_clock::now();
        // Odd plies give side 1, even plies side 2. The clock falls by 1000 a ply, so it is still
        // 5100000 at ply 300, where the game restarts.
        store.press({2 - ply % 2, ply, 4321, 5400000 - ply * 1000, 30000});
        micros.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
        // A game of a few hundred plies, then the next, as a long session plays them.
        if (ply == 300) {
            // Outside the sampled interval, so the percentiles cover presses alone, though the
            // benchmark's own time per iteration includes the changeover.
            store.end("1-0", "flag");
            store.begin({"tournament", "40/5400:1800+30", "White Player", "Black Player"});
            ply = 0;
        }
    }
    // Without this check, presses that were no longer written would pass as fast ones.
    if (!store.durable()) state.SkipWithError("the store stopped writing");
    reportPercentiles(state, micros);
}
BENCHMARK(RecordPress)->Unit(benchmark::kMicrosecond);

// 10,000 games of 80 plies, written in one transaction (the store's own
// writes are one commit a press, which would take minutes here).
bool fillStore(const std::string& path) {
    { tw::GameStore schema(path); }
    sqlite3* db = nullptr;
    if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) return false;
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* game = nullptr;
    sqlite3_stmt* press = nullptr;
    sqlite3_prepare_v2(
        db, "INSERT INTO games VALUES(?1, ?2, 'same', '300+2', 'White Player', 'Black Player', '1-0', 'flag')", -1,
        &game, nullptr);
    sqlite3_prepare_v2(db, "INSERT INTO presses VALUES(?1, ?2, ?3, 4321, 250000, 2000)", -1, &press, nullptr);
    for (int g = 1; g <= kGames; ++g) {
        sqlite3_bind_int(game, 1, g);
        // The value exceeds 32 bits, hence the 64-bit bind; it rises by 60000 a game, so each is
        // distinct.
        sqlite3_bind_int64(game, 2, 1766515537000LL + g * 60000LL);
        sqlite3_step(game);
        sqlite3_reset(game);
        for (int ply = 1; ply <= kPliesPerGame; ++ply) {
            sqlite3_bind_int(press, 1, g);
            sqlite3_bind_int(press, 2, ply);
            sqlite3_bind_int(press, 3, 2 - ply % 2);
            sqlite3_step(press);
            // A statement must be reset before it can be bound and stepped again.
            sqlite3_reset(press);
        }
    }
    // Both statements go before the close, since sqlite3_close refuses a connection that still has
    // some.
    sqlite3_finalize(game);
    sqlite3_finalize(press);
    bool ok = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    // Moves any write-ahead log into the main file, so timed opens do not start with a long log
    // and file_MB counts the rows.
    sqlite3_exec(db, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return ok;
}

void OpenAndList(benchmark::State& state) {
    BenchDir dir;
    if (!dir.ok() || !fillStore(dir.file())) return state.SkipWithError("could not build the store");
    const int limit = int(state.range(0));
    std::vector<double> micros;
    std::size_t listed = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        // Opening is part of the sample; closing, at the end of the iteration, is not.
        tw::GameStore store(dir.file());
        std::vector<tw::record::Game> games = store.list(0, limit);
        micros.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
        listed = games.size();
        benchmark::DoNotOptimize(games.data());
    }
    state.counters["games"] = double(listed);
    state.counters["file_MB"] = double(std::filesystem::file_size(dir.file())) / 1e6;
    reportPercentiles(state, micros);
}
BENCHMARK(OpenAndList)->Arg(-1)->Arg(50)->Unit(benchmark::kMillisecond);

}  // namespace
