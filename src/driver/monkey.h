// The monkey: from the launch screen on, random user actions on whatever the
// current screen offers (taps, typing hostile texts, Escape, focus, network,
// advert reports, screen sizes, frame times, relaunch), every one executed as
// a scenario line through the scenario runner, with invariants checked after
// every frame. On a broken invariant it prints the seed and event number,
// shrinks the event list by delta debugging (each candidate replayed in a
// fresh backend) and writes the shortest list as a scenario file.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "backends/headless/headless_display.h"
#include "engine/engine.h"

namespace tw {

struct MonkeyPrefKey {
    std::string name;
    bool isString = false;
};

struct MonkeyOptions {
    std::function<void(Engine&)> registerScreens;
    std::string launchScreen;  // the screen the app starts on
    Rasteriser rasteriser;
    // The app's preference keys with their types; a key outside the list
    // must still keep one type and valid UTF-8.
    std::vector<MonkeyPrefKey> prefKeys;
    // Where the shortest failing event list goes; empty: monkey-SEED.tws.
    std::string outPath;
    // Only what the window's --script runs: no relaunch, device or advert
    // lines, short frames (the window waits them out in real time), sizes
    // that fit the screen, and taps only where `reachable` says a pointer hits.
    bool windowSafe = false;
    std::function<bool(Engine&, Object& control, int w, int h)> reachable;
    // Growth limits: live objects and running sequences.
    std::size_t maxObjects = 4000;
    std::size_t maxSequences = 400;
    double shrinkSeconds = 120;  // time budget of the delta debugging
    // Invariants not checked, by name, to look past a known open fault.
    std::vector<std::string> ignore;
};

// The checks' readings of a text: strict UTF-8 (no overlongs, surrogates or
// code points past U+10FFFF); a same-time figure (an optional minus and
// digits); a tournament clock ("H:MM:SS", "M:SS" or "S.t").
bool monkeyValidUtf8(std::string_view text);
bool monkeyPlainFigure(std::string_view text);
bool monkeyClockFigure(std::string_view text);

// Runs EVENTS events from SEED; progress and failures go to `log`. Returns 0
// when clean, 1 on a broken invariant (file written), 3 when the driver
// refused a line the monkey made (a monkey or driver fault).
int runMonkey(std::uint64_t seed, std::uint64_t events, const MonkeyOptions& options, std::FILE* log);

// Replays a scenario file's commands (not its expectations) with the checks on.
int replayMonkeyFile(const std::string& path, const MonkeyOptions& options, std::FILE* log);

// The event lines of a window-safe run (options.windowSafe is forced), as a
// scenario file, to `out`. Returns 0, or 1 when the headless run broke an
// invariant on the way (reported to `log`).
int writeMonkeyScript(std::uint64_t seed, std::uint64_t events, const MonkeyOptions& options, std::FILE* out,
                      std::FILE* log);

}  // namespace tw
