// tockwise-sim: runs scenario files against the headless backend with the
// app's screens. The renderer and the durable store are linked when built.
// `--monkey SEED EVENTS [--out FILE] [--render]` runs the monkey instead;
// `--monkey-script SEED EVENTS` prints a window-safe monkey run as a scenario;
// `--monkey-replay FILE` runs a file's events with the monkey's checks.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <memory>
#include <string_view>

#include "app/monkey_app.h"
#include "driver/monkey.h"
#include "driver/sim_driver.h"
#include "engine/file_read.h"
#include "game/game_manager.h"
#include "game/prefs_keys.h"
#include "screens/screens.h"
#if TW_HAVE_RENDER
#include "app/scene_colors.h"
#include "art/app_pictures.h"
#include "backends/render/scene_layout.h"
#include "backends/render/scene_renderer.h"
#endif
#if TW_HAVE_SQLITE
#include "backends/sqlite/sqlite_store.h"
#endif
#if TW_SIM_TEST_SCREENS
#include "driver_test_screens.h"
#endif

namespace {

// Digits only, read in full before anything is narrowed: strtoull would take
// "-5" as a huge count and saturate an overlong one.
bool parseCount(const char* text, unsigned long long& out) {
    constexpr unsigned long long kMax = std::numeric_limits<unsigned long long>::max();
    out = 0;
    if (!*text) return false;
    for (const char* c = text; *c; ++c) {
        if (*c < '0' || *c > '9') return false;
        const unsigned digit = unsigned(*c - '0');
        if (out > (kMax - digit) / 10) return false;
        out = out * 10 + digit;
    }
    return true;
}

// Seconds from 0 to a day; what strtod can't read whole is no number.
bool parseSeconds(const char* text, double& out) {
    char* end = nullptr;
    out = std::strtod(text, &end);
    return *text && end && *end == '\0' && std::isfinite(out) && out >= 0 && out <= 86400;
}

constexpr unsigned long long kMaxMonkeyEvents = 1'000'000'000;

int monkeyMain(int argc, char** argv, const tw::SimConfig& config) {
    const std::string_view mode = argv[1];
    const bool replay = mode == "--monkey-replay";
    const int firstOption = replay ? 3 : 4;
    unsigned long long seed = 0, events = 0;
    if (argc < firstOption) {
        std::fprintf(stderr,
                     "usage: tockwise-sim --monkey|--monkey-script SEED EVENTS [--out FILE] [--shrink SECONDS] "
                     "[--ignore INVARIANT] [--render]\n"
                     "       tockwise-sim --monkey-replay FILE [--render]\n");
        return 2;
    }
    if (!replay && !parseCount(argv[2], seed)) {
        std::fprintf(stderr, "tockwise-sim: %s: SEED must be a whole number from 0, not '%s'\n", argv[1], argv[2]);
        return 2;
    }
    if (!replay && (!parseCount(argv[3], events) || events > kMaxMonkeyEvents)) {
        std::fprintf(stderr, "tockwise-sim: %s: EVENTS must be a whole number from 0 to %llu, not '%s'\n", argv[1],
                     kMaxMonkeyEvents, argv[3]);
        return 2;
    }
    tw::MonkeyOptions options;
    options.registerScreens = config.registerScreens;
    options.launchScreen = config.launchScreen;
    // Captures are blank unless --render: drawing and PNG-encoding every
    // shared screenshot would cost most of the run.
    options.rasteriser = [](tw::Engine&, int w, int h, tw::RgbImage& image) {
        image.width = w;
        image.height = h;
        image.pixels.assign(std::size_t(w) * std::size_t(h) * 3, 0);
        return true;
    };
    options.app = tw::monkeyApp();
#if TW_HAVE_RENDER
    // A window-safe run taps only what a pointer at the control's centre hits.
    options.reachable = [](tw::Engine& engine, tw::Object& control, int w, int h) {
        const std::vector<tw::DrawItem> items = tw::layoutScene(engine, w, h, {});
        for (const tw::DrawItem& item : items)
            if (item.id == control.id())
                return tw::hitTest(items, item.box.x + item.box.w / 2, item.box.y + item.box.h / 2) == control.id();
        return false;
    };
#endif
    for (int i = firstOption; i < argc; ++i) {
        const std::string_view option = argv[i];
        const bool takesValue = option == "--out" || option == "--ignore" || option == "--shrink";
        if (takesValue && (i + 1 >= argc || !*argv[i + 1])) {
            std::fprintf(stderr, "tockwise-sim: %s needs a value\n", argv[i]);
            return 2;
        }
        if (option == "--out") {
            options.outPath = argv[++i];
            if (std::string why = tw::notARegularFile(options.outPath); !why.empty()) {
                std::fprintf(stderr, "tockwise-sim: cannot use %s for --out: it %s\n", argv[i], why.c_str());
                return 2;
            }
        } else if (option == "--ignore") {
            options.ignore.emplace_back(argv[++i]);
        } else if (option == "--shrink") {
            if (!parseSeconds(argv[++i], options.shrinkSeconds)) {
                std::fprintf(stderr, "tockwise-sim: --shrink wants seconds from 0 to 86400, not '%s'\n", argv[i]);
                return 2;
            }
        } else if (option == "--render" && config.rasteriser) {
            options.rasteriser = config.rasteriser;
        } else {
            std::fprintf(stderr, "unknown option %s\n", argv[i]);
            return 2;
        }
    }
    if (replay) return tw::replayMonkeyFile(argv[2], options, stdout);
    if (mode == "--monkey-script") return tw::writeMonkeyScript(seed, events, options, stdout, stderr);
    return tw::runMonkey(seed, events, options, stdout);
}

}  // namespace

int main(int argc, char** argv) {
    // Scenarios read dates as UTC, the players' local time of a run anywhere.
    ::setenv("TZ", "UTC0", 1);
    ::tzset();
    tw::SimConfig config;
    config.registerScreens = [](tw::Engine& engine) {
        tw::registerAllScreens(engine);
#if TW_SIM_TEST_SCREENS
        tw::registerDriverTestScreens(engine);
#endif
    };
    config.launchScreen = tw::kLaunchScreen;
#if TW_HAVE_RENDER
    config.rasteriser = [](tw::Engine& engine, int w, int h, tw::RgbImage& out) {
        return tw::renderSceneToRgb(tw::appPictures(), engine, w, h, out, tw::appSceneColors());
    };
#endif
#if TW_HAVE_SQLITE
    config.openDurableStore = [](const std::string& path) -> std::unique_ptr<tw::PreferenceStore> {
        return std::make_unique<tw::SqlitePreferenceStore>(path);
    };
#endif
    if (argc >= 2 && std::string_view(argv[1]).rfind("--monkey", 0) == 0) return monkeyMain(argc, argv, config);
    return tw::runSimulator(argc, argv, config);
}
