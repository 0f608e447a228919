// The review of a 200-move game drawn at 1920x1080 by the renderer the
// window and the screenshots share (SDL's software renderer), pixels read
// back as a capture does. The game has every think different, so each bar,
// each point of the clock lines and each row of the table is its own.
//   Redraw: the whole screen again, textures warm (the window's worst frame).
//   OpenAndDraw: the screen built from the history, then drawn (texts cached).
//   FirstDrawColdRenderer: a new renderer each time: fonts and every text cold.
#include <benchmark/benchmark.h>

#include "art/app_pictures.h"
#include "backends/headless/headless_backend.h"
#include "backends/render/offscreen_renderer.h"
#include "game/prefs_keys.h"
#include "record/game_recorder.h"
#include "review/review_manager.h"
#include "screens/screens.h"

namespace {

constexpr int kW = 1920, kH = 1080, kMoves = 200;

void record200Moves(tw::Engine& engine) {
    tw::GameRecorder& r = *engine.services().recorder;
    r.begin({"tournament", "40/5400:1800+30", "Ann", "Bob"});
    std::int64_t clock[2] = {5400000, 5400000};
    for (int ply = 1; ply <= 2 * kMoves; ++ply) {
        const int side = 2 - ply % 2;
        const std::int64_t used = 1000 + (ply * 7919) % 90000;
        clock[side - 1] = std::max<std::int64_t>(0, clock[side - 1] - used) + 30000;
        r.press({side, ply, used, clock[side - 1], 30000});
    }
    r.end("1-0", "flag");
}

struct Review {
    tw::HeadlessBackend backend{{tw::registerAllScreens, {}, {}, tw::kLaunchScreen}};
    Review() {
        backend.setScreenSize(kW, kH);
        record200Moves(backend.engine());
        open();
    }
    void open() {
        backend.load(tw::kGameReview);
        backend.runFrame(1.0f / 60);
    }
    // The review on screen, or nullptr.
    static const tw::ReviewManager* find(const tw::Object& o) {
        if (auto* m = o.getComponent<tw::ReviewManager>()) return m;
        for (const auto& child : o.children())
            if (auto* m = find(*child)) return m;
        return nullptr;
    }
    bool showsTheGame() {
        const tw::ReviewManager* m = find(backend.engine().root());
        return m && m->moves == kMoves && m->bars == 2 * kMoves && m->stageMarks == 1;
    }
};

void BM_ReviewRedraw(benchmark::State& state) {
    Review review;
    tw::OffscreenRenderer renderer(tw::appPictures());
    tw::RgbImage out;
    if (!review.showsTheGame()) state.SkipWithError("the review does not show the 200-move game");
    if (!renderer.render(review.backend.engine(), kW, kH, out)) state.SkipWithError("no renderer");
    for (auto _ : state) {
        renderer.render(review.backend.engine(), kW, kH, out);
        benchmark::DoNotOptimize(out.pixels.data());
    }
}
BENCHMARK(BM_ReviewRedraw)->Unit(benchmark::kMillisecond);

void BM_ReviewOpenAndDraw(benchmark::State& state) {
    Review review;
    tw::OffscreenRenderer renderer(tw::appPictures());
    tw::RgbImage out;
    if (!renderer.render(review.backend.engine(), kW, kH, out)) state.SkipWithError("no renderer");
    for (auto _ : state) {
        review.open();
        renderer.render(review.backend.engine(), kW, kH, out);
        benchmark::DoNotOptimize(out.pixels.data());
    }
}
BENCHMARK(BM_ReviewOpenAndDraw)->Unit(benchmark::kMillisecond);

void BM_ReviewFirstDrawColdRenderer(benchmark::State& state) {
    Review review;
    tw::RgbImage out;
    for (auto _ : state) {
        tw::OffscreenRenderer renderer(tw::appPictures());
        if (!renderer.render(review.backend.engine(), kW, kH, out)) state.SkipWithError("no renderer");
        benchmark::DoNotOptimize(out.pixels.data());
    }
}
BENCHMARK(BM_ReviewFirstDrawColdRenderer)->Unit(benchmark::kMillisecond);

}  // namespace
