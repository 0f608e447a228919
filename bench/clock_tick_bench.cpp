// What a shown second costs the renderer on a running game screen (540x960,
// the window's default): the engine runs a second, then the scene is laid
// out, its damage found and that part redrawn, as the window does each time
// the shown figure changes: a tournament game of 90 minutes, a new figure
// every iteration.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include "app/scene_colors.h"
#include "art/app_pictures.h"
#include "backends/headless/headless_backend.h"
#include "backends/render/scene_renderer.h"
#include "game/prefs_keys.h"
#include "screens/screens.h"

namespace {

constexpr int kW = 540, kH = 960;

// The live button bound to `handler`.
tw::Object* findButton(tw::Object& o, const std::string& handler) {
    if (o.button && o.activeInHierarchy())
        for (const tw::Binding& b : o.button->onClick)
            if (b.handler.ends_with("." + handler)) return &o;
    for (const auto& child : o.children())
        if (tw::Object* hit = findButton(*child, handler)) return hit;
    return nullptr;
}

void tick(benchmark::State& state, const char* screen, const char* start) {
    tw::HeadlessBackend backend{{tw::registerAllScreens, {}, {}, tw::kLaunchScreen}};
    backend.setScreenSize(kW, kH);
    backend.prefs().setInt(tw::keys::isFirstTime, 1);
    backend.prefs().setString(tw::keys::timeControl, "5400+30");
    backend.load(screen);
    backend.runFrame(0.5f);
    tw::Object* button = findButton(backend.engine().root(), start);
    if (!button) {
        state.SkipWithError("no start button");
        return;
    }
    backend.tap(*button);
    for (int i = 0; i < 64; ++i) backend.runFrame(1.0f / 64);
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_RGB888);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    {
        tw::SceneRenderer scene(renderer, tw::appPictures(), tw::appSceneColors());
        scene.layout(backend.engine(), kW, kH, {});
        scene.draw(scene.damage(true));
        std::size_t pixels = 0;
        for (auto _ : state) {
            backend.runFrame(1.0f);
            scene.layout(backend.engine(), kW, kH, {});
            const std::vector<SDL_Rect> regions = scene.damage(false);
            for (const SDL_Rect& r : regions) pixels += static_cast<std::size_t>(r.w) * r.h;
            scene.draw(regions);
        }
        state.counters["pixels"] =
            benchmark::Counter(static_cast<double>(pixels), benchmark::Counter::kAvgIterations);
    }
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
}

void BM_TournamentSecond(benchmark::State& state) { tick(state, tw::kGamePlayTournament, "OnStartClick"); }
BENCHMARK(BM_TournamentSecond)->Unit(benchmark::kMicrosecond);

}  // namespace
