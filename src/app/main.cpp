// tockwise: the desktop app. Opens the window, builds the desktop services,
// registers the screens and runs the frame loop until the app quits or the
// window is closed.
#include <SDL.h>
#include <malloc.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "app/build_config.h"
#include "app/named_files.h"
#include "app/options.h"
#include "app/record_commands.h"
#include "app/scene_colors.h"
#include "app/switchable_network.h"
#include "app/window_monkey.h"
#include "app/window_script.h"
#include "app/window_test_screen.h"
#include "art/app_pictures.h"
#include "backends/desktop/audio_mixer.h"
#include "backends/desktop/desktop_settings.h"
#include "backends/desktop/desktop_window.h"
#include "backends/desktop/house_ads.h"
#include "backends/desktop/os_network.h"
#include "backends/desktop/run_loop.h"
#include "backends/desktop/stderr_log.h"
#include "backends/desktop/system_clocks.h"
#include "backends/desktop/url_opener.h"
#include "backends/desktop/xdg_files.h"
#include "backends/desktop/xdg_share_sheet.h"
#include "backends/sqlite/game_store.h"
#include "backends/sqlite/sqlite_store.h"
#include "driver/scenario.h"
#include "engine/file_read.h"
#include "engine/png.h"
#include "game/prefs_keys.h"
#include "screens/build_settings.h"
#include "screens/game_types.h"
#include "screens/look.h"
#include "screens/screens.h"
#include "timing/time_control.h"

namespace {

bool saveScreenshot(tw::DesktopWindow& window, const std::string& path) {
    tw::RgbImage image;
    if (!window.capture(window.width(), window.height(), image)) return false;
    std::vector<std::uint8_t> png = tw::encodePng(image);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    return !png.empty() && static_cast<bool>(out);
}

// SDL's drivers that draw into memory only.
bool showsOnScreen(const char* videoDriver) {
    const std::string driver = videoDriver ? videoDriver : "";
    return !driver.empty() && driver != "offscreen" && driver != "dummy" && driver != "evdev";
}

}  // namespace

int main(int argc, char** argv) {
    const std::int64_t startedNs = tw::realtimeNs();
    // Blocks of 256 KiB and up (a pasted name, its upper-cased copy) go back
    // to the system when freed: glibc's moving threshold would keep them.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
    tw::AppOptions options;
    std::string error;
    if (!tw::parseOptions(argc, argv, options, error)) {
        std::fprintf(stderr, "tockwise: %s\n%s", error.c_str(), tw::usageText());
        return 2;
    }
    if (options.help) {
        std::fputs(tw::usageText(), stdout);
        return 0;
    }
    if (options.version) {
        std::printf("tockwise %s\n", tw::config::version);
        return 0;
    }
    if (!tw::checkNamedFiles(options, error)) {
        std::fprintf(stderr, "tockwise: %s\n", error.c_str());
        return 1;
    }
    if (tw::isRecordCommand(options)) return tw::runRecordCommand(options);
    // Read before anything opens: a script that can't be read starts nothing.
    tw::Scenario script;
    if (!options.script.empty()) {
        std::string text, why;
        if (!tw::readRegularFile(options.script, text, why)) {
            std::fprintf(stderr, "tockwise: cannot read %s: %s\n", options.script.c_str(), why.c_str());
            return 1;
        }
        script = tw::parseScenario(text, options.script);
    }
    std::string control;
    if (options.control) {
        tw::timing::ParseResult parsed = tw::timing::parseTimeControl(*options.control);
        if (auto* bad = std::get_if<tw::timing::ParseError>(&parsed)) {
            std::fprintf(stderr, "tockwise: --control \"%s\": %s\n", options.control->c_str(),
                         bad->message().c_str());
            return 2;
        }
        control = tw::timing::formatTimeControl(std::get<tw::timing::TimeControl>(parsed));
    }

    tw::DesktopWindow window(tw::appPictures());
    if (!window.open("Tockwise", options.width, options.height)) return 1;
    // Without a display SDL falls back to a driver that shows nothing: the
    // app would run unseen until killed. Running without one is tockwise-sim's.
    if (!showsOnScreen(SDL_GetCurrentVideoDriver())) {
        const char* display = std::getenv("DISPLAY");
        std::fprintf(stderr, "tockwise: cannot open a display (%s%s); tockwise-sim runs the app without one\n",
                     display && *display ? "DISPLAY=" : "DISPLAY is not set", display && *display ? display : "");
        return 1;
    }
    // Opened once there is a window: a start that cannot show one leaves no files.
    tw::SqlitePreferenceStore prefs(options.prefsPath.empty() ? tw::defaultPreferencesPath() : options.prefsPath);
    tw::GameStore games(options.gamesPath.empty() ? tw::defaultGamesPath() : options.gamesPath);
    window.setSceneColors(tw::appSceneColors());
    // The window's place and the sound switches from the last run (not for scripted runs).
    const bool scripted = !options.script.empty() || options.monkey;
    const std::string settingsPath = scripted ? std::string() : tw::defaultDesktopSettingsPath();
    tw::DesktopSettings settings = tw::loadDesktopSettings(settingsPath);
    if (settings.placed && options.width == 540 && options.height == 960)
        window.place(settings.x, settings.y, settings.w, settings.h);
    if (options.fullscreen || (settings.fullscreen && !scripted)) window.setFullscreen(true);
    tw::MixerAudio audio;
    audio.setMusicOn(settings.music);
    audio.setSoundsOn(settings.sounds);
    tw::OsNetwork osNetwork(options.offline);
    tw::SwitchableNetwork network(osNetwork);
    tw::XdgFiles files;
    tw::SpawnUrlOpener urls;
    tw::XdgShareSheet shareSheet;
    tw::StderrLog log;
    tw::SystemMonotonicClock monotonicClock;

    tw::Services services;
    services.prefs = &prefs;
    services.keys = &window;
    services.audio = &audio;
    services.network = &network;
    services.display = &window;
    services.files = &files;
    services.urls = &urls;
    services.shareSheet = &shareSheet;
    services.bridge = nullptr;  // no Java on the desktop
    services.log = &log;
    services.clock = &monotonicClock;
    services.soundSwitches = &audio;
    services.recorder = &games;
    services.history = &games;

    int status = 0;
    // Outlives the engine and every thread that posts to it.
    tw::WakeSignal wake;
    {
        tw::Engine engine(services);
        // Work posted from other threads (advert loads) wakes the sleeping loop.
        const Uint32 wakeEvent = SDL_RegisterEvents(1);
        engine.setPostListener([wakeEvent, &wake] {
            SDL_Event e{};
            e.type = wakeEvent;
            SDL_PushEvent(&e);
            wake.signal();
        });
        tw::HouseAds ads(engine, prefs, network, urls, tw::config::moreGamesLink);
        shareSheet.attach(engine);  // a failed share then says so on screen
        engine.services().ads = &ads;
        engine.setPresenter(&window);
        window.attach(engine);
        tw::registerAllScreens(engine);
        if (options.testScreen) tw::registerWindowTestScreen(engine);

        tw::RunLoop loop(engine, window, &wake);
        loop.setAfterFrame([&audio] { audio.closeIdleDevices(); });
        if (!control.empty() && options.script.empty()) {
            // As choosing it in the menu would: Restart plays it again.
            prefs.setString(tw::keys::timeControl, control);
            prefs.setString(tw::keys::timeControlBlack, "");
            prefs.setInt(tw::keys::gameMode, tw::gameTypeOfScreen(tw::kGamePlayTournament).mode);
        }
        if (!options.script.empty()) {
            status = tw::runWindowScript(script, engine, window, loop, network);
        } else if (options.monkey) {
            status = tw::runWindowMonkey(options.monkeySeed, options.monkeyEvents,
                                         control.empty() ? std::string() : std::string(tw::kGamePlayTournament),
                                         engine, window, loop, network);
        } else {
            engine.loadScreenNow(options.testScreen ? tw::kWindowTestScreen
                                 : control.empty()  ? tw::kLaunchScreen
                                                    : tw::kGamePlayTournament);
            loop.run();
        }
        if (!options.screenshotOnExit.empty() && !saveScreenshot(window, options.screenshotOnExit)) {
            std::fprintf(stderr, "tockwise: cannot save the screenshot to %s\n", options.screenshotOnExit.c_str());
            status = status ? status : 1;
        }
        if (options.stats) {
            const tw::DrawStats& d = window.stats();
            const tw::LoopStats& l = loop.stats();
            std::fprintf(stderr,
                         "tockwise-stats video-driver=%s frames=%llu waits=%llu draws=%llu skipped=%llu "
                         "pixels=%llu main-to-first-frame-ms=%.2f first-frame-realtime-ns=%lld engine-time=%.6f "
                         "real-time=%.6f frame-cpu-ms=%.3f\n",
                         SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "none",
                         static_cast<unsigned long long>(l.frames), static_cast<unsigned long long>(l.waits),
                         static_cast<unsigned long long>(d.draws), static_cast<unsigned long long>(d.skipped),
                         static_cast<unsigned long long>(d.pixels),
                         d.firstPresentNs ? (d.firstPresentNs - startedNs) / 1e6 : -1.0,
                         static_cast<long long>(d.firstPresentNs), engine.time(), loop.clock().elapsedAtLastTick(),
                         l.frameCpuNs / 1e6);
        }
        engine.services().ads = nullptr;
        if (!settingsPath.empty()) {
            settings.placed = window.windowedPlace(settings.x, settings.y, settings.w, settings.h) || settings.placed;
            settings.fullscreen = window.fullscreen();
            settings.music = audio.musicOn();
            settings.sounds = audio.soundsOn();
            tw::saveDesktopSettings(settingsPath, settings);
        }
    }
    audio.stop();
    // The app is already ending: a SIGTERM from now on (a window manager's,
    // a test's) must not cut the stores' closing short. SDL would hand the
    // signal back to its default, which kills.
    std::signal(SIGTERM, SIG_IGN);
    std::signal(SIGINT, SIG_IGN);
    SDL_Quit();
    return status;
}
