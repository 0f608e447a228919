#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>

#include "backends/desktop/desktop_window.h"
#include "backends/desktop/run_loop.h"
#include "engine/component.h"
#include "engine/engine.h"

namespace tw {
namespace {

// Stands for a game's clock: says so each frame while it runs.
struct FakeClock : Component {
    bool running = false;
    std::string_view className() const override { return "FakeClock"; }
    void update() override {
        if (running) engine().markClockRunning();
    }
};

// The screen saver is held off from the frame a clock runs in and let go in
// the first frame after it stops (a pause, time up or the game's end all
// stop it), over a run of frames as a game goes.
TEST(ScreenSaver, HeldOffOnlyWhileAClockRuns) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    {
        DesktopWindow window(noPictures());
        ASSERT_TRUE(window.open("screen saver", 240, 320)) << SDL_GetError();
        EXPECT_TRUE(SDL_IsScreenSaverEnabled()) << "SDL's default (held off) is undone when the window opens";
        Engine engine{Services{}};
        FakeClock* clock = nullptr;
        engine.registerScreen("S", [&](Engine&, Object& screen) { clock = &screen.addComponent<FakeClock>(); });
        engine.loadScreenNow("S");
        engine.setPresenter(&window);
        window.attach(engine);
        RunLoop loop(engine, window);
        struct Step {
            bool running;
            bool saverAllowed;
            const char* what;
        };
        const Step steps[] = {
            {false, true, "before the start"}, {true, false, "started"}, {true, false, "still running"},
            {false, true, "paused"},           {true, false, "resumed"}, {false, true, "time up"},
            {false, true, "the game over"},
        };
        for (const Step& s : steps) {
            clock->running = s.running;
            loop.stepFrame(0.01);
            EXPECT_EQ(SDL_IsScreenSaverEnabled() == SDL_TRUE, s.saverAllowed) << s.what;
        }
    }
    SDL_Quit();
}

}  // namespace
}  // namespace tw
