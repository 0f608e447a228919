/*
 * Carries out scenario steps on the live SDL window and reports failures as text, with an empty
 * string meaning success. Taps and typing look up a control's drawn box and push synthetic mouse
 * events at its centre, so they travel through the SDL event queue like real input. When
 * closesAdverts is set, a tap first clears an advert that covers its target, which runs the loop
 * for a while before the tap itself is queued.
 */
#include "app/window_host.h"

#include <algorithm>
#include <fstream>
#include <functional>

#include "driver/monkey_checker.h"
#include "engine/png.h"
#include "game/prefs_keys.h"

namespace tw {

std::string WindowHost::launch() {
    if (!engine_.hasScreen(kLaunchScreen)) return "no launch screen is registered";
    engine_.loadScreen(kLaunchScreen);
    return {};
}

std::string WindowHost::load(const std::string& screen) {
    if (!engine_.hasScreen(screen)) return "no screen \"" + screen + "\" is registered";
    engine_.loadScreen(screen);
    return {};
}

std::string WindowHost::setScreenSize(int w, int h) {
    if (w < 1 || h < 1 || w > 8192 || h > 8192) return "a window size must be 1..8192 pixels each way";
    SDL_SetWindowSize(window_.sdlWindow(), w, h);
    return {};
}

std::string WindowHost::screenshot(const std::string& pngPath) {
    RgbImage image;
    if (!window_.capture(window_.width(), window_.height(), image)) return "the window's pixels cannot be read";
    std::vector<std::uint8_t> png = encodePng(image);
    std::ofstream out(pngPath, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    out.close();
    // Tested after close, so a failed open, write or final flush all show up in the stream state.
    return png.empty() || !out ? "cannot write " + pngPath : std::string();
}

void WindowHost::tap(Object& button) {
    SDL_Rect box{};
    if (closesAdverts) closeAdvertOver(button);
    // Looked up after the advert step, because the frames run there can change what is drawn.
    if (!window_.drawnBox(button.id(), box)) {  // not on screen: a user could not tap it
        ++missedTaps;
        return;
    }
    pushButton(SDL_MOUSEBUTTONDOWN, box);
    pushButton(SDL_MOUSEBUTTONUP, box);
}

void WindowHost::type(Object& field, const std::string& text) {
    SDL_Rect box{};
    if (!window_.drawnBox(field.id(), box)) {
        ++missedTaps;
        return;
    }
    pushButton(SDL_MOUSEBUTTONDOWN, box);
    pushButton(SDL_MOUSEBUTTONUP, box);
    // The queued click has to be handled before focus can be read. Text goes in only if this very
    // field took the focus.
    loop_.pump();
    if (window_.focusedField() == field.id()) window_.replaceFocusedText(text);
}

void WindowHost::closeAdvertOver(Object& tapped) {
    if (!engine_.suspended()) return;
    Object* advert = engine_.find(engine_.suspendedBy());
    if (!advert) return;
    for (const Object* o = &tapped; o; o = o->parent())
        if (o == advert) return;  // the line taps the advert itself
    // The advert's Back: the button Escape would click (its close).
    ObjectId close = 0;
    // Walks the whole subtree without stopping, so if several buttons carry the "back" key the
    // last one visited wins.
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

void WindowHost::pushButton(Uint32 type, const SDL_Rect& box) {
    SDL_Event e{};
    e.type = type;
    e.button.windowID = SDL_GetWindowID(window_.sdlWindow());
    e.button.which = 0;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = 1;
    // Integer centre of the box: x 10 and w 25 give 22.
    e.button.x = box.x + box.w / 2;
    e.button.y = box.y + box.h / 2;
    SDL_PushEvent(&e);
}

std::string windowAdvertFault(Engine& engine, DesktopWindow& window) {
    // The callback accepts a button only if it is drawn and the hit test at its centre returns
    // that same button, not something lying over it.
    return monkeyAdvertOnTop(engine, [&window](Object& button) {
        SDL_Rect box{};
        return window.drawnBox(button.id(), box) && window.hitAt(box.x + box.w / 2, box.y + box.h / 2) == button.id();
    });
}

}  // namespace tw
