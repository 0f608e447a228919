// The game screens say when the record is not being saved: a real games
// store whose file cannot grow (a full disk) mid-game, the line drawn on
// the display while presses wait, and gone once the file takes them.
#include <gtest/gtest.h>

#include <SDL.h>
#include <signal.h>
#include <sys/resource.h>

#include <string>
#include <vector>

#include "../backends/sqlite/store_fixture.h"
#include "art/app_pictures.h"
#include "backends/headless/headless_backend.h"
#include "backends/render/scene_renderer.h"
#include "backends/sqlite/game_store.h"
#include "game/prefs_keys.h"
#include "screens/screens.h"

namespace tw {
namespace {

// Plays a game on each of three game screens, at a tall and a wide size, with a real store on disk
// as the recorder. Taps go through buttonBoundTo, which finds an active button by its handler.
// FileSizeLimit makes writes fail for the length of a block, and drawnStarting renders the screen
// to show whether the warning is there. The order matters: no warning while writes succeed, one
// while two presses wait, none after the next press with the limit lifted.
Object* buttonBoundTo(Object& o, const std::string& handler) {
    if (o.activeInHierarchy() && o.button)
        for (const Binding& b : o.button->onClick)
            if (b.handler == handler) return &o;
    for (auto& child : o.children())
        if (Object* found = buttonBoundTo(*child, handler)) return found;
    return nullptr;
}

// The texts drawn on a w x h display that start with `prefix`.
std::vector<SceneRenderer::DrawnText> drawnStarting(Engine& engine, int w, int h, const std::string& prefix) {
    std::vector<SceneRenderer::DrawnText> found;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGB888);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
    // returns a value.
    EXPECT_NE(renderer, nullptr);
    {
        // The scene must be gone before its renderer is destroyed; the matching texts are copied
        // out, so they outlive it.
        SceneRenderer scene(renderer, appPictures());
        EXPECT_TRUE(scene.fontsReady());
        scene.layout(engine, w, h, DrawState{});
        scene.draw(scene.damage(true));
        for (const SceneRenderer::DrawnText& t : scene.drawnTexts())
            if (t.text.rfind(prefix, 0) == 0) found.push_back(t);
    }
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
    return found;
}

// The process may write files of at most `bytes` while it lives.
class FileSizeLimit {
public:
    // Going over RLIMIT_FSIZE raises SIGXFSZ, which ends the process by default. With the signal
    // ignored the write fails with an error instead, which the store can handle like a full disk.
    explicit FileSizeLimit(rlim_t bytes) {
        ::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        // Starts from the saved limits so the hard limit stays as it was; lowering that too could
        // keep an unprivileged process from restoring the soft one.
        rlimit limit = saved_;
        limit.rlim_cur = bytes;
        EXPECT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
    }
    // The limit is lifted before the signal gets its default action back, so no write can meet the
    // low limit with the deadly action in place.
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        ::signal(SIGXFSZ, SIG_DFL);
    }

private:
    rlimit saved_{};
};

TEST(RecordTrouble, EachGameScreenSaysSoWhilePressesWaitAndNotOnceWritten) {
    struct Screen {
        const char* name;
        const char* manager;
    };
    const Screen screens[] = {{kGamePlaySameTime, "samemanager"},
                              {kGamePlayEachMoveTime, "eachmanager"},
                              {kGamePlayTournament, "tournamentmanager"}};
    const char* kLine = "The record is not being saved";
    for (const Screen& s : screens) {
        for (const auto& [w, h] : {std::pair{540, 960}, std::pair{1280, 720}}) {
            SCOPED_TRACE(std::string(s.name) + " at " + std::to_string(w) + "x" + std::to_string(h));
            testing::TempDir dir;
            testing::StderrCapture err;
            GameStore store(dir.file("games.db"));
            ASSERT_TRUE(store.durable());
            HeadlessBackend backend(HeadlessOptions{registerAllScreens, {}, {}, kLaunchScreen});
            backend.engine().services().recorder = &store;
            // Mode 2 goes with the each-move screen, 1 with the other two.
            backend.prefs().setInt(keys::gameMode, s.name == std::string(kGamePlayEachMoveTime) ? 2 : 1);
            backend.prefs().setInt(keys::sameMin, 5);
            backend.prefs().setInt(keys::eachMin, 1);
            backend.prefs().setString(keys::timeControl, "300");
            ASSERT_EQ(backend.setScreenSize(w, h), "");
            backend.engine().loadScreenNow(s.name);
            // Joins the screen's manager to the handler, as in "samemanager.OnStartClick", then
            // runs 30 frames so the press takes effect before the next step.
            auto tap = [&](const std::string& handler) {
                Object* button = buttonBoundTo(backend.engine().root(), std::string(s.manager) + "." + handler);
                ASSERT_NE(button, nullptr) << handler;
                backend.tap(*button);
                for (int i = 0; i < 30; ++i) backend.runFrame(1 / 60.0f);
            };
            for (int i = 0; i < 3; ++i) backend.runFrame(1 / 60.0f);
            tap("OnStartClick");
            for (int i = 0; i < 120; ++i) backend.runFrame(1 / 60.0f);
            tap("OnPlayer1Click");
            ASSERT_TRUE(store.inGame());
            EXPECT_TRUE(drawnStarting(backend.engine(), w, h, kLine).empty());
            {
                // With a limit of one byte, a write that starts at offset 1 or beyond is refused.
                // The limit covers the whole process, so the block holds just the two presses and
                // the checks made while they wait.
                const FileSizeLimit full(1);
                tap("OnPlayer2Click");
                tap("OnPlayer1Click");
                ASSERT_EQ(store.pendingWrites(), 2u);
                const auto drawn = drawnStarting(backend.engine(), w, h, kLine);
                ASSERT_EQ(drawn.size(), 1u);
                // Equality with the store's own message also shows that the line was not cut to
                // fit.
                EXPECT_EQ(drawn[0].text, store.trouble());
                EXPECT_NE(drawn[0].text.find("2 moves wait to be written"), std::string::npos) << drawn[0].text;
                EXPECT_GE(drawn[0].box.x, 0);
                EXPECT_GE(drawn[0].box.y, 0);
                EXPECT_LE(drawn[0].box.x + drawn[0].box.w, w);
                EXPECT_LE(drawn[0].box.y + drawn[0].box.h, h);
            }
            // This press must carry the backlog with it: the two waiting moves and its own all
            // reach the file, leaving 0 pending.
            tap("OnPlayer2Click");
            EXPECT_EQ(store.pendingWrites(), 0u);
            EXPECT_TRUE(drawnStarting(backend.engine(), w, h, kLine).empty());
            backend.engine().services().recorder = nullptr;
        }
    }
}

}  // namespace
}  // namespace tw
