// The durable store: reads from its cache, writes committed with
// synchronous=FULL (latency percentiles as counters), and a cold open.
// The file lives under $TMPDIR (or /tmp): point it at the disk to measure.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "backends/sqlite/sqlite_store.h"

namespace {

// The keys the app uses, so the cache holds what it holds in a real run.
const std::vector<std::string> kIntKeys = {
    "gameMode",   "sameHr",           "sameMin",      "sameSec",     "eachHr",      "eachMin",     "eachSec",
    "sameHrTemp", "sameMinTemp",      "sameSecTemp",  "eachHrTemp",  "eachMinTemp", "eachSecTemp", "whiteMove",
    "blackMove",  "eachGamemodeTime", "confirmation", "IsFirstTime", "LevelCount"};
const std::vector<std::string> kStringKeys = {"WhitePlayerName", "BlackPlayerName", "PlayerName"};

class BenchDir {
public:
    BenchDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "tw-store-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data())) path_ = pattern;
    }
    ~BenchDir() {
        std::error_code ignored;
        if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
    }
    std::string file() const { return path_ + "/preferences.db"; }
    bool ok() const { return !path_.empty(); }

private:
    std::string path_;
};

void fill(tw::PreferenceStore& store) {
    for (std::size_t i = 0; i < kIntKeys.size(); ++i) store.setInt(kIntKeys[i], std::int32_t(i));
    for (const std::string& key : kStringKeys) store.setString(key, "White Player");
}

// p50, p99 and max of per-operation times, in microseconds.
void reportPercentiles(benchmark::State& state, std::vector<double>& micros) {
    if (micros.empty()) return;
    std::sort(micros.begin(), micros.end());
    auto at = [&](double q) { return micros[std::min(micros.size() - 1, std::size_t(q * double(micros.size())))]; };
    state.counters["p50_us"] = at(0.50);
    state.counters["p99_us"] = at(0.99);
    state.counters["max_us"] = micros.back();
}

// Cycles through the app's keys so the lookups are not all of one key.
template <class Read>
void cachedReads(benchmark::State& state, const std::vector<std::string>& keys, Read read) {
    BenchDir dir;
    tw::SqlitePreferenceStore store(dir.file());
    fill(store);
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(read(store, keys[i]));
        if (++i == keys.size()) i = 0;
    }
    if (!store.durable()) state.SkipWithError("store is not durable");
}

void BM_StoreGetInt(benchmark::State& state) {
    cachedReads(state, kIntKeys,
                [](tw::PreferenceStore& store, const std::string& key) { return store.getInt(key); });
}
BENCHMARK(BM_StoreGetInt);

void BM_StoreGetString(benchmark::State& state) {
    cachedReads(state, kStringKeys,
                [](tw::PreferenceStore& store, const std::string& key) { return store.getString(key); });
}
BENCHMARK(BM_StoreGetString);

// Every call changes the value, so every call is a committed, synced write.
template <class Write>
void timedWrites(benchmark::State& state, Write write) {
    BenchDir dir;
    tw::SqlitePreferenceStore store(dir.file());
    fill(store);
    std::vector<double> micros;
    micros.reserve(1 << 16);
    std::int32_t n = 0;
    for (auto _ : state) {
        auto begin = std::chrono::steady_clock::now();
        write(store, ++n);
        auto end = std::chrono::steady_clock::now();
        micros.push_back(std::chrono::duration<double, std::micro>(end - begin).count());
    }
    if (!store.durable()) state.SkipWithError("a write failed");
    reportPercentiles(state, micros);
}

void BM_StoreSetInt(benchmark::State& state) {
    timedWrites(state, [](tw::PreferenceStore& store, std::int32_t n) { store.setInt("whiteMove", n); });
}
BENCHMARK(BM_StoreSetInt)->UseRealTime();

void BM_StoreSetString(benchmark::State& state) {
    timedWrites(state, [](tw::PreferenceStore& store, std::int32_t n) {
        store.setString("WhitePlayerName", "Player " + std::to_string(n));
    });
}
BENCHMARK(BM_StoreSetString)->UseRealTime();

// The splash writes seven keys at every launch; most already hold those values.
void BM_StoreLaunchDefaults(benchmark::State& state) {
    BenchDir dir;
    tw::SqlitePreferenceStore store(dir.file());
    fill(store);
    for (auto _ : state) {
        store.setInt("sameHr", 0);
        store.setInt("sameMin", 30);
        store.setInt("sameSec", 0);
        store.setInt("eachHr", 0);
        store.setInt("eachMin", 1);
        store.setInt("eachSec", 0);
        store.setInt("gameMode", 1);
    }
}
BENCHMARK(BM_StoreLaunchDefaults)->UseRealTime();

// Start-up: open, check, load the cache, close.
void BM_StoreOpen(benchmark::State& state) {
    BenchDir dir;
    {
        tw::SqlitePreferenceStore store(dir.file());
        fill(store);
    }
    for (auto _ : state) {
        tw::SqlitePreferenceStore store(dir.file());
        benchmark::DoNotOptimize(store.getInt("gameMode"));
    }
}
BENCHMARK(BM_StoreOpen)->UseRealTime()->Unit(benchmark::kMicrosecond);

}  // namespace
