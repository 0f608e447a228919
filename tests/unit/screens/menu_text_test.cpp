// The main menu's texts as a player reads them: a custom control's parse
// error set on at most two lines at its own size, never shrunk or cut.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <string>

#include "art/app_pictures.h"
#include "backends/headless/headless_backend.h"
#include "backends/render/scene_renderer.h"
#include "game/prefs_keys.h"
#include "screens/screens.h"

namespace tw {
namespace {

// Enters malformed time controls in the main menu's custom field and checks how the resulting
// error is drawn. Menu loads the screen at one display size and runs frames; boundTo finds
// controls by handler name, so the test can tap through to the field and type. Each entry is then
// laid out and drawn in software, and the drawn texts are compared with the labels they came from.
// boundTo searches depth first, passes over controls that are inactive in the hierarchy, and
// returns null when nothing matches.
Object* boundTo(Object& o, const std::string& handler) {
    if (o.activeInHierarchy()) {
        const std::vector<Binding>* bindings = o.button       ? &o.button->onClick
                                               : o.inputField ? &o.inputField->onEdit
                                                              : nullptr;
        if (bindings)
            for (const Binding& b : *bindings)
                if (b.handler == handler) return &o;
    }
    for (auto& child : o.children())
        if (Object* found = boundTo(*child, handler)) return found;
    return nullptr;
}

// Mode, size and screen are set in that order, so the menu loads with both already in place. The
// three frames let it settle before the first tap.
struct Menu {
    HeadlessBackend backend{HeadlessOptions{registerAllScreens, {}, {}, kLaunchScreen}};
    explicit Menu(int w, int h) {
        backend.prefs().setInt(keys::gameMode, 1);
        EXPECT_EQ(backend.setScreenSize(w, h), "");
        backend.engine().loadScreenNow(kMainMenu);
        frames(3);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) backend.runFrame(1 / 60.0f);
    }
    // Runs 30 frames, half a second at 1/60, so what the tap opens is there for the next lookup. A
    // failed ASSERT leaves this helper, not the test that called it.
    void tap(const std::string& handler) {
        Object* button = boundTo(backend.engine().root(), handler);
        ASSERT_NE(button, nullptr) << handler;
        backend.tap(*button);
        frames(30);
    }
};

TEST(MenuText, AParseErrorFitsTwoLinesAtItsOwnSize) {
    const std::string entries[] = {"40/0+5:300", "40/300:0/60", "300:600", "1h30"};
    for (auto [w, h] : {std::pair{540, 960}, {1366, 768}, {320, 480}, {1920, 1080}}) {
        Menu menu(w, h);
        menu.tap("manager_mainMenu.tournamentClick");
        menu.tap("tournamentSetting.OnCustomClick");
        Object* field = boundTo(menu.backend.engine().root(), "tournamentSetting.OnCustomEdit");
        ASSERT_NE(field, nullptr);
        for (const std::string& entry : entries) {
            const std::string row = entry + " at " + std::to_string(w) + "x" + std::to_string(h);
            menu.backend.type(*field, entry);
            menu.frames(2);
            SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGB888);
            SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
            {
                // The inner block destroys the scene before the renderer it draws with.
                SceneRenderer scene(renderer, appPictures());
                ASSERT_TRUE(scene.fontsReady());
                scene.layout(menu.backend.engine(), w, h, DrawState{});
                scene.draw(scene.damage(true));
                // Without this flag the loop below would pass with no error message drawn at all.
                bool seen = false;
                for (const SceneRenderer::DrawnText& t : scene.drawnTexts()) {
                    if (t.text.rfind("at position", 0) != 0) continue;
                    seen = true;
                    const Object* message = menu.backend.engine().find(t.id);
                    ASSERT_NE(message, nullptr);
                    EXPECT_EQ(t.text, message->label->text) << row << ": cut";
                    // The label's size is a fraction of its box height: 0.25 in a box 80 pixels
                    // high must be drawn at 20.
                    EXPECT_EQ(t.px, std::lround(message->label->size * t.box.h)) << row << ": set smaller";
                    EXPECT_LE(t.w, t.box.w) << row;
                    EXPECT_LE(t.h, t.box.h) << row;
                }
                EXPECT_TRUE(seen) << row << ": no error drawn";
            }
            SDL_DestroyRenderer(renderer);
            SDL_FreeSurface(surface);
        }
    }
}

}  // namespace
}  // namespace tw
