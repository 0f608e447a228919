// The window's pointer input: the mouse's left button and touch, hit-tested
// against the last drawn frame; press-down buttons act on the press, the
// others on a release over them; a click in a field focuses it and places
// its caret.
#include "backends/desktop/desktop_window.h"

#include <utility>

namespace tw {

namespace {
constexpr std::int64_t kMousePointer = -1;
}  // namespace

bool DesktopWindow::pointerEvent(const SDL_Event& e) {
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN: {
            const std::optional<std::int64_t> stamp = std::exchange(pressStampUs_, std::nullopt);
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return false;
            pointerDown(kMousePointer, e.button.x, e.button.y, stamp);
            return true;
        }
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return false;
            pointerUp(kMousePointer, e.button.x, e.button.y);
            return true;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID || presses_.empty()) return false;
            pointerMove(kMousePointer, e.motion.x, e.motion.y);
            return true;
        default: {
            int x = static_cast<int>(e.tfinger.x * width()), y = static_cast<int>(e.tfinger.y * height());
            std::int64_t id = static_cast<std::int64_t>(e.tfinger.fingerId) & 0x7FFFFFFFFFFFFFFF;
            if (e.type == SDL_FINGERDOWN) pointerDown(id, x, y);
            if (e.type == SDL_FINGERUP) pointerUp(id, x, y);
            if (e.type == SDL_FINGERMOTION) pointerMove(id, x, y);
            return true;
        }
    }
}

void DesktopWindow::pointerDown(std::int64_t pointer, int x, int y, std::optional<std::int64_t> stamp) {
    if (!scene_ || !engine_) return;
    Object* target = liveObject(scene_->hitTest(x, y));
    if (target && target->inputField) {
        focus(target->id());
        // A click in the field puts the caret where it points.
        if (std::optional<std::size_t> at = scene_->fieldOffsetAt(target->id(), x)) placeCaret(*at);
        return;
    }
    if (focused_) focus(0);
    if (!target || !target->button) return;
    // A press-down button acts now, and whether it may is the engine's to
    // say when the click is delivered: a player's button that the other
    // player's press, still queued, is about to enable must not be lost.
    if (target->button->actOnPress) {
        engine_->queueClick(target->id(), stamp);
        presses_[pointer] = Press{target->id(), true, true};
        return;
    }
    if (!target->button->interactable) return;
    Press press{target->id(), false, true};
    presses_[pointer] = press;
}

void DesktopWindow::pointerUp(std::int64_t pointer, int x, int y) {
    auto it = presses_.find(pointer);
    if (it == presses_.end()) return;
    Press press = it->second;
    presses_.erase(it);
    if (press.fired || !scene_ || !engine_) return;
    if (scene_->hitTest(x, y) == press.target) engine_->queueClick(press.target);
}

void DesktopWindow::pointerMove(std::int64_t pointer, int x, int y) {
    auto it = presses_.find(pointer);
    if (it == presses_.end() || !scene_) return;
    it->second.over = scene_->hitTest(x, y) == it->second.target;
}

ObjectId DesktopWindow::hitAt(int x, int y) const { return scene_ ? scene_->hitTest(x, y) : 0; }

}  // namespace tw
