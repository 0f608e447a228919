// tockwise-sim: runs scenario files against the headless backend with the
// app's screens. The renderer and the durable store are linked when built.
#include <cstdio>
#include <memory>

#include "platform/headless/sim_driver.h"
#include "screens/screens.h"
#if TW_HAVE_RENDER
#include "platform/sdl/scene_renderer.h"
#endif
#if TW_HAVE_SQLITE
#include "platform/sqlite/sqlite_store.h"
#endif
#if TW_SIM_TEST_SCREENS
#include "driver_test_screens.h"
#endif

int main(int argc, char** argv) {
    tw::SimConfig config;
    config.registerScreens = [](tw::Engine& engine) {
        tw::registerAllScreens(engine);
#if TW_SIM_TEST_SCREENS
        tw::registerDriverTestScreens(engine);
#endif
    };
#if TW_HAVE_RENDER
    config.rasteriser = tw::renderSceneToRgb;
#endif
#if TW_HAVE_SQLITE
    config.openDurableStore = [](const std::string& path) -> std::unique_ptr<tw::PreferenceStore> {
        return std::make_unique<tw::SqlitePreferenceStore>(path);
    };
#endif
    return tw::runSimulator(argc, argv, config);
}
