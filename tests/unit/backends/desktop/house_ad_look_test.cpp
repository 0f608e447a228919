// The house advert's "More games" reads at every shape of window: its dark
// label stands on a light face of its own (it once sat on the dark picture
// in portrait, where the picture's light bar is elsewhere).
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "art/app_pictures.h"
#include "backends/desktop/house_ad_overlay.h"
#include "backends/render/scene_renderer.h"
#include "engine/engine.h"

namespace tw {
namespace {

double luminance(Color c) {
    auto lin = [](std::uint8_t v) {
        double s = v / 255.0;
        return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * lin(c.r) + 0.7152 * lin(c.g) + 0.0722 * lin(c.b);
}

TEST(HouseAdLook, MoreGamesStandsOutFromWhatIsBehindIt) {
    for (auto [w, h] : {std::pair{540, 960}, {1080, 1920}, {960, 540}, {1366, 768}, {480, 320}}) {
        Engine engine{Services{}};
        engine.registerScreen("S", [](Engine&, Object&) {});
        engine.loadScreenNow("S");
        showHouseAdOverlay(
            engine, [] {}, [] {});
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGB888);
        SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
        {
            SceneRenderer scene(renderer, appPictures());
            ASSERT_TRUE(scene.fontsReady());
            scene.layout(engine, w, h, DrawState{});
            scene.draw(scene.damage(true));
            bool seen = false;
            for (const SceneRenderer::DrawnText& t : scene.drawnTexts()) {
                if (t.text != "More games") continue;
                seen = true;
                const Object* label = engine.find(t.id);
                ASSERT_NE(label, nullptr);
                // What is behind the line: just left and right of the text, mid-height.
                const int y = t.box.y + t.box.h / 2;
                const int textLeft = t.box.x + (t.box.w - t.w) / 2;
                for (int x : {textLeft - 3, textLeft + t.w + 2}) {
                    const auto* row = static_cast<const std::uint32_t*>(surface->pixels) + y * surface->pitch / 4;
                    const std::uint32_t p = row[std::clamp(x, 0, w - 1)];
                    const Color behind{std::uint8_t(p >> 16), std::uint8_t(p >> 8), std::uint8_t(p), 255};
                    const double la = luminance(behind), lb = luminance(label->label->color);
                    const double contrast = (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
                    EXPECT_GE(contrast, 4.5) << w << "x" << h << " at x " << x << ": behind " << int(behind.r) << ","
                                             << int(behind.g) << "," << int(behind.b);
                }
            }
            EXPECT_TRUE(seen) << w << "x" << h;
        }
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
    }
}

}  // namespace
}  // namespace tw
