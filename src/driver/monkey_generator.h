// The monkey's generator: the next event, as a scenario line, from what the
// current screen offers (taps on active buttons, hostile texts typed into
// active fields, Escape, focus, network, advert reports, screen sizes, frame
// times, relaunch). The same seed and the same app give the same lines.
#pragma once

#include <cstdint>
#include <functional>
#include <random>
#include <string>

#include "driver/monkey.h"
#include "driver/monkey_checker.h"
#include "driver/monkey_replay.h"

namespace tw {

// What the generator sees of the app before a step: the headless backend's
// or the live window's.
struct MonkeyGlance {
    Engine& engine;
    const MonkeySceneView& view;
    bool ended = false;
    bool justLoaded = false;  // the last frame loaded a screen, not drawn yet
    int width = 0, height = 0;
    int advertsCreated = 0;  // advert reports name one of these
};

class MonkeyGenerator {
public:
    MonkeyGenerator(std::uint64_t seed, const MonkeyOptions& options);

    // Empty when nothing can follow (the app quit and the run cannot relaunch it).
    std::string next(const MonkeyGlance& now);
    std::string next(CheckedHost& host);
    // A fast repeat of the last tap (several presses in one frame).
    int repeats() { return uniform(0, 99) < 8 ? uniform(1, 4) : 0; }

private:
    int uniform(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
    double tapWeight(Object& button) const;
    bool unsafeTap(Engine& engine, const Object& button) const;
    std::string tapLine(const MonkeyGlance& now);
    std::string typeLine(const MonkeyGlance& now);
    std::string adLine(const MonkeyGlance& now);
    std::string sizeLine();
    std::string dtLine();
    std::string frameLine(const MonkeySceneView& v);

    std::mt19937_64 rng_;
    const MonkeyApp& app_;
    bool windowSafe_, liveWindow_;
    std::function<bool(Engine&, Object&, int, int)> reachable_;
    bool escapeHeld_ = false, focus_ = true, network_ = true;
};

}  // namespace tw
