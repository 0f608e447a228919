// Costs of the desktop services: start-up synthesis of the sounds, a
// reachability probe against the cached answer the menu gets every frame,
// and what an open audio device costs the process while idle and while the
// music plays (CPU share and thread wake-ups a second).
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <sys/resource.h>

#include <cstdlib>
#include <fstream>
#include <thread>

#include "backends/desktop/audio_mixer.h"
#include "backends/desktop/os_network.h"
#include "backends/desktop/sound_synth.h"
#include "engine/engine.h"

namespace {

void BM_Synth(benchmark::State& state, tw::Samples (*synth)(int)) {
    for (auto _ : state) benchmark::DoNotOptimize(synth(22050));
}
BENCHMARK_CAPTURE(BM_Synth, click, tw::synthClick)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Synth, chime, tw::synthChime)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Synth, musicLoop, tw::synthMusicLoop)->Unit(benchmark::kMillisecond);

void BM_NetworkProbe(benchmark::State& state) {
    tw::OsNetwork network(false, {}, std::chrono::seconds(0));
    for (auto _ : state) benchmark::DoNotOptimize(network.reachable());
}
BENCHMARK(BM_NetworkProbe)->Unit(benchmark::kMicrosecond);

void BM_NetworkCached(benchmark::State& state) {
    tw::OsNetwork network(false);
    for (auto _ : state) benchmark::DoNotOptimize(network.reachable());
}
BENCHMARK(BM_NetworkCached);

double processCpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

long voluntarySwitches() {  // summed over the process's threads
    long total = 0;
    DIR* dir = opendir("/proc/self/task");
    if (!dir) return 0;
    while (dirent* e = readdir(dir)) {
        if (e->d_name[0] == '.') continue;
        std::ifstream status(std::string("/proc/self/task/") + e->d_name + "/status");
        for (std::string line; std::getline(status, line);)
            if (line.rfind("voluntary_ctxt_switches:", 0) == 0) total += std::stol(line.substr(24));
    }
    closedir(dir);
    return total;
}

// Arg 0: the device open, nothing playing; 1: the music loop playing.
void BM_AudioDeviceCost(benchmark::State& state) {
    setenv("SDL_AUDIODRIVER", std::getenv("SDL_AUDIODRIVER") ? std::getenv("SDL_AUDIODRIVER") : "dummy", 1);
    tw::Engine engine{tw::Services{}};
    tw::Object& music = engine.addTopLevel("Music");
    music.audio = tw::AudioSource{"music", true, true, false};
    tw::MixerAudio audio;
    if (!audio.hasDevice()) {
        state.SkipWithError("no audio device");
        return;
    }
    if (state.range(0) == 1) audio.switchOn(music);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));  // let the device settle
    double cpu = processCpuSeconds();
    long switches = voluntarySwitches();
    auto start = std::chrono::steady_clock::now();
    for (auto _ : state) std::this_thread::sleep_for(std::chrono::seconds(3));
    double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.counters["cpu_percent"] = 100 * (processCpuSeconds() - cpu) / wall;
    state.counters["wakeups_per_s"] = double(voluntarySwitches() - switches) / wall;
}
BENCHMARK(BM_AudioDeviceCost)->Arg(0)->Arg(1)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

}  // namespace
