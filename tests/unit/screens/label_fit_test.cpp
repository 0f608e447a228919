// Every label drawn on every screen fits its box on one line, at window sizes
// from a small phone to a 4K monitor, both ways up: the text is never wider
// than its box, and an over-long name ends in an ellipsis rather than
// breaking onto a second line.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <string>
#include <vector>

#include "art/app_pictures.h"
#include "backends/headless/headless_backend.h"
#include "backends/render/scene_renderer.h"
#include "game/prefs_keys.h"
#include "screens/screens.h"

namespace tw {
namespace {

struct Size {
    int w, h;
};
constexpr Size kSizes[] = {{320, 480},   {480, 320},   {540, 960},   {1600, 1200}, {1200, 1600},
                           {1920, 1080}, {1080, 1920}, {3840, 2160}, {2160, 3840}};

struct Screen {
    const char* name;
    // Handlers tapped in turn before drawing, to show more panels.
    std::vector<const char*> reveal;
};
const Screen kScreens[] = {
    {kLaunchScreen, {}},
    {kMainMenu, {}},
    {kGamePlaySameTime, {}},
    {kGamePlaySameTime, {"samemanager.OnStartClick"}},
    {kGamePlaySameTime, {"samemanager.OnStartClick", "samemanager.OnRestartClick"}},
    {kGamePlaySameTime, {"samemanager.OnStartClick", "samemanager.OnPauseClick"}},
    {kGamePlayEachMoveTime, {"eachmanager.OnStartClick"}},
    {kGamePlayEachMoveTime, {"eachmanager.OnStartClick", "eachmanager.OnQuitClick"}},
};

Object* buttonBoundTo(Object& o, const std::string& handler) {
    if (o.activeInHierarchy() && o.button)
        for (const Binding& b : o.button->onClick)
            if (b.handler == handler) return &o;
    for (auto& child : o.children())
        if (Object* found = buttonBoundTo(*child, handler)) return found;
    return nullptr;
}

TEST(LabelFit, EveryLabelFitsItsBoxOnOneLineAtEverySize) {
    HeadlessBackend backend(HeadlessOptions{registerAllScreens, {}, {}, kLaunchScreen});
    for (const Screen& screen : kScreens) {
        for (const Size& size : kSizes) {
            std::string row = screen.name;
            for (const char* h : screen.reveal) row += std::string(" + ") + h;
            row += " at " + std::to_string(size.w) + "x" + std::to_string(size.h);
            SCOPED_TRACE(row);
            // A name far too long for any box, and an ordinary one.
            backend.prefs().setString(keys::whitePlayerName, "Maximilian Alexander von Hohenzollern-Sigmaringen III");
            backend.prefs().setString(keys::blackPlayerName, "Boris");
            backend.prefs().setInt(keys::gameMode, screen.name == std::string(kGamePlayEachMoveTime) ? 2 : 1);
            backend.prefs().setInt(keys::sameMin, 25);
            backend.prefs().setInt(keys::eachMin, 25);
            ASSERT_EQ(backend.setScreenSize(size.w, size.h), "");
            backend.engine().loadScreenNow(screen.name);
            for (int i = 0; i < 3; ++i) backend.runFrame(1 / 60.0f);
            for (const char* handler : screen.reveal) {
                Object* button = buttonBoundTo(backend.engine().root(), handler);
                ASSERT_NE(button, nullptr) << handler;
                backend.tap(*button);
                for (int i = 0; i < 60; ++i) backend.runFrame(1 / 60.0f);
            }
            SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, size.w, size.h, 32, SDL_PIXELFORMAT_RGB888);
            SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
            ASSERT_NE(renderer, nullptr);
            {
                SceneRenderer scene(renderer, appPictures());
                ASSERT_TRUE(scene.fontsReady());
                scene.layout(backend.engine(), size.w, size.h, DrawState{});
                scene.draw(scene.damage(true));
                if (screen.name != std::string(kLaunchScreen)) { EXPECT_FALSE(scene.drawnTexts().empty()); }
                for (const SceneRenderer::DrawnText& t : scene.drawnTexts()) {
                    EXPECT_LE(t.w, t.box.w) << row << ": \"" << t.text << "\" is wider than its box";
                    EXPECT_EQ(t.text.find('\n'), std::string::npos) << row << ": \"" << t.text << "\"";
                    // One line: no taller than a line of its font.
                    EXPECT_LE(t.h, t.box.h * 1.25 + 2)
                        << row << ": \"" << t.text << "\" is set on more than one line";
                }
            }
            SDL_DestroyRenderer(renderer);
            SDL_FreeSurface(surface);
        }
    }
}

// On a short window the menu's every text stays readable: none is set below
// 11 px, none is cut behind an ellipsis, whichever game type's area is open.
Object* buttonCaptioned(Object& o, const std::string& caption) {
    if (o.activeInHierarchy() && o.button && !o.children().empty() && o.child(0)->label &&
        o.child(0)->label->text == caption)
        return &o;
    for (auto& child : o.children())
        if (Object* found = buttonCaptioned(*child, caption)) return found;
    return nullptr;
}

Object* named(Object& o, const std::string& name) {
    if (o.name() == name) return &o;
    for (auto& child : o.children())
        if (Object* found = named(*child, name)) return found;
    return nullptr;
}

TEST(LabelFit, MainMenuTextsAreReadableInShortWindows) {
    constexpr Size kShort[] = {{480, 320}, {640, 360}, {800, 480}, {320, 480}, {360, 640}};
    HeadlessBackend backend(HeadlessOptions{registerAllScreens, {}, {}, kLaunchScreen});
    // The offline notice is shown over the tournament area, as an offline start shows it.
    // The custom-control panel is shown as a player opens it, with an entry
    // that reads as seconds (its hint shows under the field).
    for (const char* type : {"Same time", "Each move", "Tournament", "Tournament+offline", "Tournament+custom"}) {
        for (const Size& size : kShort) {
            const std::string row = std::string(type) + " at " + std::to_string(size.w) + "x" +
                                    std::to_string(size.h);
            SCOPED_TRACE(row);
            backend.prefs().setString(keys::whitePlayerName, "Boris");
            backend.prefs().setString(keys::blackPlayerName, "Anna");
            backend.prefs().setInt(keys::gameMode, 1);
            ASSERT_EQ(backend.setScreenSize(size.w, size.h), "");
            backend.engine().loadScreenNow(kMainMenu);
            for (int i = 0; i < 3; ++i) backend.runFrame(1 / 60.0f);
            const std::string caption = std::string(type).substr(0, std::string(type).find('+'));
            if (Object* button = buttonCaptioned(backend.engine().root(), caption)) {
                backend.tap(*button);  // the first type's button is locked: its area is open already
                for (int i = 0; i < 30; ++i) backend.runFrame(1 / 60.0f);
            }
            if (std::string(type).find("offline") != std::string::npos) {
                Object* notice = named(backend.engine().root(), "InternetMenu");
                ASSERT_NE(notice, nullptr);
                notice->setActive(true);
                backend.runFrame(1 / 60.0f);
            }
            if (std::string(type).find("custom") != std::string::npos) {
                Object* custom = buttonCaptioned(backend.engine().root(), "Custom…");
                ASSERT_NE(custom, nullptr);
                backend.tap(*custom);
                for (int i = 0; i < 30; ++i) backend.runFrame(1 / 60.0f);
                Object* field = named(backend.engine().root(), "CustomPanel");
                ASSERT_TRUE(field && field->activeInHierarchy());
                backend.type(*named(*field, "Field"), "5+3");
                for (int i = 0; i < 3; ++i) backend.runFrame(1 / 60.0f);
            }
            SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, size.w, size.h, 32, SDL_PIXELFORMAT_RGB888);
            SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
            ASSERT_NE(renderer, nullptr);
            {
                SceneRenderer scene(renderer, appPictures());
                ASSERT_TRUE(scene.fontsReady());
                scene.layout(backend.engine(), size.w, size.h, DrawState{});
                scene.draw(scene.damage(true));
                EXPECT_FALSE(scene.drawnTexts().empty());
                for (const SceneRenderer::DrawnText& t : scene.drawnTexts()) {
                    EXPECT_GE(t.px, 11) << row << ": \"" << t.text << "\" is set at " << t.px << " px";
                    const Object* drawn = backend.engine().find(t.id);
                    ASSERT_TRUE(drawn && drawn->label);
                    EXPECT_EQ(t.text, drawn->label->text) << row << ": \"" << t.text << "\" is cut";
                    EXPECT_GE(t.box.x, 0) << t.text;
                    EXPECT_LE(t.box.x + t.box.w, size.w) << t.text;
                    EXPECT_GE(t.box.y, 0) << t.text;
                    EXPECT_LE(t.box.y + t.box.h, size.h) << t.text;
                }
                // A field's text is drawn at 0.42 of its height (the renderer's rule).
                for (const DrawItem& item : scene.items()) {
                    if (item.object->inputField) {
                        EXPECT_GE(std::lround(item.box.h * 0.42f), 11)
                            << row << ": the field " << item.object->path();
                    }
                }
            }
            SDL_DestroyRenderer(renderer);
            SDL_FreeSurface(surface);
        }
    }
}

// Where a drawn text's lines sit in its box, as its alignment puts them.
SDL_Rect textRect(const SceneRenderer::DrawnText& t, Align align) {
    const int x = align == Align::Left    ? t.box.x
                  : align == Align::Right ? t.box.x + t.box.w - t.w
                                          : t.box.x + (t.box.w - t.w) / 2;
    return SDL_Rect{x, t.box.y + (t.box.h - t.h) / 2, t.w, t.h};
}

// Before Start the tournament screen says each side's control in words,
// whole and readable, tall or wide, and no text is drawn over another (the
// key hint over the line under the clock, on a wide window).
TEST(LabelFit, TournamentReadyScreenSaysTheControlInWords) {
    constexpr Size kReady[] = {{540, 960}, {1280, 720}, {960, 540}, {1366, 768}};
    HeadlessBackend backend(HeadlessOptions{registerAllScreens, {}, {}, kLaunchScreen});
    backend.prefs().setString(keys::timeControl, "40/5400+30:1800+30");
    for (const Size& size : kReady) {
        const std::string row = std::to_string(size.w) + "x" + std::to_string(size.h);
        SCOPED_TRACE(row);
        ASSERT_EQ(backend.setScreenSize(size.w, size.h), "");
        backend.engine().loadScreenNow(kGamePlayTournament);
        for (int i = 0; i < 3; ++i) backend.runFrame(1 / 60.0f);
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, size.w, size.h, 32, SDL_PIXELFORMAT_RGB888);
        SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
        ASSERT_NE(renderer, nullptr);
        {
            SceneRenderer scene(renderer, appPictures());
            ASSERT_TRUE(scene.fontsReady());
            scene.layout(backend.engine(), size.w, size.h, DrawState{});
            scene.draw(scene.damage(true));
            int controls = 0;
            const auto& texts = scene.drawnTexts();
            for (const SceneRenderer::DrawnText& t : texts) {
                const Object* drawn = backend.engine().find(t.id);
                ASSERT_TRUE(drawn && drawn->label);
                if (drawn->name() == "Text" && drawn->parent() && drawn->parent()->name() == "Control") {
                    ++controls;
                    EXPECT_EQ(t.text, "40 moves in 90 min + 30 s, then 30 min + 30 s");
                    EXPECT_GE(t.px, 11) << "the control in words is set at " << t.px << " px";
                }
            }
            EXPECT_EQ(controls, 2) << "each side's control, in words";
            for (std::size_t i = 0; i < texts.size(); ++i)
                for (std::size_t j = i + 1; j < texts.size(); ++j) {
                    const SDL_Rect a = textRect(texts[i], backend.engine().find(texts[i].id)->label->align);
                    const SDL_Rect b = textRect(texts[j], backend.engine().find(texts[j].id)->label->align);
                    EXPECT_FALSE(SDL_HasIntersection(&a, &b))
                        << "\"" << texts[i].text << "\" and \"" << texts[j].text << "\" are drawn over each other";
                }
        }
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
    }
}

}  // namespace
}  // namespace tw
