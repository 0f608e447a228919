// The monkey: from the launch screen on, random user actions on whatever the
// current screen offers (taps, typing hostile texts, Escape, focus, network,
// advert reports, screen sizes, frame times, relaunch), every one executed as
// a scenario line through the scenario runner, with invariants checked after
// every frame. On a broken invariant it prints the seed and event number,
// shrinks the event list by delta debugging (each candidate replayed in a
// fresh backend) and writes the shortest list as a scenario file. Its four
// parts: monkey_generator.h makes the events, monkey_checker.h checks the
// invariants, monkey_replay.h runs lines against a checked backend, and
// monkey_shrinker.h shortens a failing list.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "backends/headless/headless_display.h"
#include "engine/engine.h"

namespace tw {

struct MonkeyPrefKey {
    std::string name;
    bool isString = false;
};

// What the monkey knows of the app, handed in by the app: the components it
// checks, the members it reads of them (as their describe() names them), the
// handlers whose taps matter and the preference keys. The monkey itself
// names nothing of the app.
struct MonkeyApp {
    // Controllers of a game on two clocks (same time, each move): the two
    // never run at once; the figure labels show plain figures ("-12", "07").
    struct TwoClockGame {
        std::vector<std::string> components;
        std::string started, whiteRuns, blackRuns, paused;
        std::vector<std::string> figureLabels;
    } twoClockGame;
    // The tournament controller: at most one clock falls between two frames,
    // none while paused with no tap, and a flagged game stays as it is; its
    // clock labels show "H:MM:SS", "M:SS" or "S.t".
    struct Tournament {
        std::string component;
        std::string remaining1, remaining2, moves1, moves2, flag, paused;
        std::vector<std::string> clockLabels;
        std::vector<std::string> newGameTaps;     // handlers after which a figure may take any value
        std::vector<std::string> correctionTaps;  // an arbiter's correction, likewise
        std::string correctionTapPrefix;          // and every handler that starts so
    } tournament;
    // Components a tap on which may open a link or a share, within 5 s.
    std::vector<std::string> linkComponents;
    // How often a button is tapped, relative to 1: by its first handler,
    // else by that handler's component.
    std::vector<std::pair<std::string, double>> handlerWeights, componentWeights;
    // The live window waits real time for a clock to run out: there a game
    // of short controls comes up more often. Weights consulted first there,
    // by handler member; and the texts typed into the field of that edit
    // handler two times in three.
    std::vector<std::pair<std::string, double>> liveWindowWeights;
    std::string controlFieldHandler;
    std::vector<std::string> shortControls;
    // Whether a tap on a button of this handler ("component.member") quits
    // the app now: a window-safe run never makes one (the window cannot
    // relaunch: a quit there ends the run). Unset: none does.
    std::function<bool(Engine&, std::string_view handler)> quitsApp;
    // The preference keys with their types; a key outside the list must
    // still keep one type and valid UTF-8.
    std::vector<MonkeyPrefKey> prefKeys;
};

struct MonkeyOptions {
    std::function<void(Engine&)> registerScreens;
    std::string launchScreen;  // the screen the app starts on
    Rasteriser rasteriser;
    MonkeyApp app;
    // Where the shortest failing event list goes; empty: monkey-SEED.tws.
    std::string outPath;
    // Only what the window's --script runs: no relaunch, device or advert
    // lines, short frames (the window waits them out in real time), sizes
    // that fit the screen, and taps only where `reachable` says a pointer hits.
    bool windowSafe = false;
    // Lines made as they run in the window, from what it shows: as
    // windowSafe, but with network lines (the window's adverts then come,
    // and the next lines see them).
    bool liveWindow = false;
    std::function<bool(Engine&, Object& control, int w, int h)> reachable;
    // Growth limits: live objects and running sequences.
    std::size_t maxObjects = 4000;
    std::size_t maxSequences = 400;
    double shrinkSeconds = 120;  // time budget of the delta debugging
    // Invariants not checked, by name, to look past a known open fault.
    std::vector<std::string> ignore;
};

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
