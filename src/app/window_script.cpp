#include "app/window_script.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>

#include "app/switchable_network.h"
#include "driver/monkey_checker.h"
#include "driver/scenario.h"
#include "driver/scenario_host.h"
#include "driver/scenario_runner.h"
#include "engine/png.h"
#include "game/prefs_keys.h"

namespace tw {

namespace {

class WindowHost : public ScenarioHost {
public:
    WindowHost(Engine& engine, DesktopWindow& window, RunLoop& loop, SwitchableNetwork& network)
        : engine_(engine), window_(window), loop_(loop), network_(network) {}

    Engine& engine() override { return engine_; }
    PreferenceStore& prefs() override { return *engine_.services().prefs; }
    std::optional<bool> hasPref(std::string_view) override { return std::nullopt; }
    const MemoryPreferenceStore* listablePrefs() const override { return nullptr; }
    // The window calls the real services; nothing is journalled.
    Journal& journal() override { return journal_; }

    std::string launch() override {
        if (!engine_.hasScreen(kLaunchScreen)) return "no launch screen is registered";
        engine_.loadScreen(kLaunchScreen);
        return {};
    }
    std::string relaunch() override { return "relaunch is not available in the window"; }
    std::string load(const std::string& screen) override {
        if (!engine_.hasScreen(screen)) return "no screen \"" + screen + "\" is registered";
        engine_.loadScreen(screen);
        return {};
    }
    std::string setScreenSize(int w, int h) override {
        if (w < 1 || h < 1 || w > 8192 || h > 8192) return "a window size must be 1..8192 pixels each way";
        SDL_SetWindowSize(window_.sdlWindow(), w, h);
        return {};
    }
    std::string setDevice(bool) override { return "the window is always the desktop preview"; }
    std::string adEvent(AdEvent, const std::string&, int) override {
        return "advert events come from the house-ad SDK in the window";
    }
    std::string screenshot(const std::string& pngPath) override {
        RgbImage image;
        if (!window_.capture(window_.width(), window_.height(), image)) return "the window's pixels cannot be read";
        std::vector<std::uint8_t> png = encodePng(image);
        std::ofstream out(pngPath, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
        out.close();
        return png.empty() || !out ? "cannot write " + pngPath : std::string();
    }

    void runFrame(float dt) override { loop_.stepFrame(dt); }
    bool ended() const override { return loop_.ended(); }

    // A player who meets an advert closes it first: its close button, by a
    // real click, when the line taps something the advert covers.
    bool closesAdverts = false;

    void tap(Object& button) override {
        SDL_Rect box{};
        if (closesAdverts) closeAdvertOver(button);
        if (!window_.drawnBox(button.id(), box)) return;  // not on screen: a user could not tap it
        pushButton(SDL_MOUSEBUTTONDOWN, box);
        pushButton(SDL_MOUSEBUTTONUP, box);
    }
    void type(Object& field, const std::string& text) override {
        SDL_Rect box{};
        if (!window_.drawnBox(field.id(), box)) return;
        pushButton(SDL_MOUSEBUTTONDOWN, box);
        pushButton(SDL_MOUSEBUTTONUP, box);
        loop_.pump();
        if (window_.focusedField() == field.id()) window_.replaceFocusedText(text);
    }
    void setFocus(bool focused) override { engine_.queueFocus(focused); }
    void setKey(std::string_view key, bool held) override {
        if (key == "escape") window_.holdKey(held);
    }
    void setNetwork(bool reachable) override { network_.force(reachable); }

    int advertsClosed = 0;

private:
    void closeAdvertOver(Object& tapped) {
        if (!engine_.suspended()) return;
        Object* advert = engine_.find(engine_.suspendedBy());
        if (!advert) return;
        for (const Object* o = &tapped; o; o = o->parent())
            if (o == advert) return;  // the line taps the advert itself
        // The advert's Back: the button Escape would click (its close).
        ObjectId close = 0;
        std::function<void(Object&)> find = [&](Object& o) {
            if (o.button && std::find(o.button->keys.begin(), o.button->keys.end(), "back") != o.button->keys.end())
                close = o.id();
            for (auto& child : o.children()) find(*child);
        };
        find(*advert);
        SDL_Rect box{};
        if (!close || !window_.drawnBox(close, box)) return;
        // Past the half second in which an advert takes no input.
        loop_.runFor(0.6);
        pushButton(SDL_MOUSEBUTTONDOWN, box);
        pushButton(SDL_MOUSEBUTTONUP, box);
        loop_.runFor(0.1);
        ++advertsClosed;
    }

    void pushButton(Uint32 type, const SDL_Rect& box) {
        SDL_Event e{};
        e.type = type;
        e.button.windowID = SDL_GetWindowID(window_.sdlWindow());
        e.button.which = 0;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.clicks = 1;
        e.button.x = box.x + box.w / 2;
        e.button.y = box.y + box.h / 2;
        SDL_PushEvent(&e);
    }

    Engine& engine_;
    DesktopWindow& window_;
    RunLoop& loop_;
    SwitchableNetwork& network_;
    Journal journal_;
};

}  // namespace

int runWindowScript(const Scenario& scenario, Engine& engine, DesktopWindow& window, RunLoop& loop,
                    SwitchableNetwork& network) {
    WindowHost host(engine, window, loop, network);
    // The window monkey's runs go on past adverts as a player would.
    host.closesAdverts = std::getenv("TOCKWISE_SCRIPT_CLOSES_ADVERTS") != nullptr;
    // Checked after every line: an advert that pauses the app is on top and
    // its button is where a real click lands.
    int advertFaults = 0;
    auto checkAdvert = [&](const Command& command) {
        const std::string wrong = monkeyAdvertOnTop(engine, [&window](Object& button) {
            SDL_Rect box{};
            return window.drawnBox(button.id(), box) &&
                   window.hitAt(box.x + box.w / 2, box.y + box.h / 2) == button.id();
        });
        if (wrong.empty()) return;
        ++advertFaults;
        std::printf("%s:%d: %s\n", scenario.file.c_str(), command.line, wrong.c_str());
    };
    ScenarioRunner runner(host, {[](const std::string& line) { std::printf("%s\n", line.c_str()); },
                                 [](const std::string& text) { std::printf("%s\n", text.c_str()); }});
    for (const Command& command : scenario.commands) {
        if (host.ended()) break;
        // A wait lets the window's own loop run: frames only when something is due.
        if (command.error.empty() && command.words.size() == 2 && command.words[0].text == "wait" &&
            !command.words[1].quoted) {
            char* end = nullptr;
            double seconds = std::strtod(command.words[1].text.c_str(), &end);
            if (end && *end == '\0' && seconds >= 0 && seconds < 1e7) {
                loop.runFor(seconds);
                window.awaitShown();
                checkAdvert(command);
                continue;
            }
        }
        window.awaitShown();
        runner.execute(command);
        checkAdvert(command);
    }
    ScenarioTally tally = runner.tally();
    tally.failed += advertFaults;
    if (host.closesAdverts) std::printf("adverts closed on the way: %d\n", host.advertsClosed);
    std::printf("%d passed, %d failed\n", tally.passed, tally.failed);
    std::fflush(stdout);
    return tally.failed ? 1 : 0;
}

}  // namespace tw
