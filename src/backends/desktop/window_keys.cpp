// The window's keyboard: the players' keys and Tab / Enter over the controls
// a tap could reach, Escape (Back), F11, and the editing of the focused
// field as desktop fields edit (text_editing.h): caret, selection, Delete,
// Ctrl+A, Ctrl+V. What a field then does with its text is the engine's.
#include "backends/desktop/desktop_window.h"

#include <algorithm>
#include <utility>

#include "backends/desktop/x11_clipboard.h"
#include "engine/text.h"

namespace tw {

namespace {
// The first `limit` code points (0: no limit).
std::string limitCodePoints(std::string s, int limit) {
    // A string already within the limit comes back whole, so the walk below runs only when
    // something must be cut.
    if (limit <= 0 || codePointCount(s) <= static_cast<std::size_t>(limit)) return s;
    std::string out;
    for (std::size_t i = 0; i < s.size();) {
        // A lead byte takes its continuation bytes (10xxxxxx) with it, four bytes at most, so the
        // cut never splits a character: "aéb" with limit 2 gives "aé", three bytes.
        std::size_t n = 1;
        while (i + n < s.size() && (static_cast<unsigned char>(s[i + n]) & 0xC0) == 0x80 && n < 4) ++n;
        if (codePointCount(out) >= static_cast<std::size_t>(limit)) break;
        out.append(s, i, n);
        i += n;
    }
    return out;
}
}  // namespace

// Null means the key is no player's key, and keyDown goes on to Tab and Enter.
const char* DesktopWindow::keyAction(SDL_Keycode sym) {
    switch (sym) {
        case SDLK_LSHIFT:
        case SDLK_z: return "left";
        case SDLK_RSHIFT:
        case SDLK_m: return "right";
        case SDLK_SPACE: return "space";
        case SDLK_p: return "pause";
        case SDLK_y: return "yes";
        case SDLK_n: return "no";
        default: return nullptr;
    }
}

bool DesktopWindow::keyEvent(const SDL_Event& e) {
    switch (e.type) {
        // The exchange empties the stamp, so a later press cannot inherit the time of this one.
        case SDL_KEYDOWN: return keyDown(e.key, std::exchange(pressStampUs_, std::nullopt));
        case SDL_KEYUP:
            if (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK) {
                // The latch is left set here: a press and release within one frame must still show
                // in isHeld until frameDone.
                escapeDown_ = false;
                backTaken_ = false;
                return true;
            }
            return false;
        case SDL_TEXTINPUT:
            if (!liveObject(focused_)) return false;
            composition_.clear();
            followText(fieldEdit_, editedText());
            insertText(fieldEdit_, e.text.text);
            applyFieldEdit();
            return true;
        default:  // SDL_TEXTEDITING
            if (!liveObject(focused_)) return false;
            // Text still being composed is kept apart from fieldEdit_ and is not queued to the
            // engine; SDL_TEXTINPUT brings the finished text.
            composition_ = e.edit.text;
            return true;
    }
}

// Lists the controls in the scene's item order, which is thus the Tab order. It is built afresh
// for each key, since panels and buttons change between presses.
std::vector<ObjectId> DesktopWindow::reachableControls() const {
    std::vector<ObjectId> out;
    if (!scene_) return out;
    for (const DrawItem& item : scene_->items()) {
        // An item that belongs to another control is skipped, so a control made of several items
        // is one stop.
        if (item.control != item.id) continue;
        Object* o = liveObject(item.id);
        if (!o || (o->button && !o->button->interactable)) continue;
        // Only what a tap at its centre would reach: nothing under a modal panel.
        if (scene_->hitTest(item.box.x + item.box.w / 2, item.box.y + item.box.h / 2) != item.id) continue;
        out.push_back(item.id);
    }
    return out;
}

bool DesktopWindow::moveKeyFocus(bool backwards) {
    std::vector<ObjectId> controls = reachableControls();
    if (controls.empty()) {
        keyFocus_ = 0;
        return true;
    }
    // A focus that is gone or was never set starts at the first control, or at the last when going
    // backwards. Otherwise the index wraps: with three controls, forward from 2 gives (2 + 1) % 3
    // = 0, and backwards from 0 gives (0 + 2) % 3 = 2. Adding size - 1 avoids going below zero in
    // an unsigned type.
    auto at = std::find(controls.begin(), controls.end(), keyFocus_);
    std::size_t i = 0;
    if (at == controls.end()) i = backwards ? controls.size() - 1 : 0;
    else
        i = (static_cast<std::size_t>(at - controls.begin()) + (backwards ? controls.size() - 1 : 1)) %
            controls.size();
    keyFocus_ = controls[i];
    return true;
}

// Escape and F11 are handled before the field, so they work while one is being edited. True means
// the key was used here.
bool DesktopWindow::keyDown(const SDL_KeyboardEvent& key, std::optional<std::int64_t> stamp) {
    SDL_Keycode sym = key.keysym.sym;
    if (sym == SDLK_ESCAPE || sym == SDLK_AC_BACK) {
        // As Back on a phone: it closes the advert, panel or question on top
        // first, and only with nothing to close is it the app's key.
        if (!key.repeat && !escapeDown_ && engine_ && engine_->queueBack(stamp)) backTaken_ = true;
        // backTaken_ stays set until the key is released, so the repeats of a press that closed
        // something do not turn into a held Escape.
        if (backTaken_) return true;
        escapeDown_ = true;
        escapeLatched_ = true;
        return true;
    }
    if (sym == SDLK_F11) {
        if (!key.repeat) setFullscreen(!fullscreen());
        return true;
    }
    if (!liveObject(focused_)) {
        if (key.repeat || !engine_) return false;
        if (const char* action = keyAction(sym)) return engine_->queueKeyAction(action, stamp) > 0;
        if (sym == SDLK_TAB) return moveKeyFocus((key.keysym.mod & KMOD_SHIFT) != 0);
        if (sym == SDLK_RETURN || sym == SDLK_KP_ENTER) {
            if (std::vector<ObjectId> reach = reachableControls();
                std::find(reach.begin(), reach.end(), keyFocus_) == reach.end())
                return false;
            // Not null: reachableControls lists only ids that liveObject resolved, and keyFocus_
            // was just found among them.
            Object* target = liveObject(keyFocus_);
            if (target->inputField) {
                focus(target->id());
                return true;
            }
            engine_->queueClick(target->id());
            return true;
        }
        return false;
    }
    return fieldKey(key);
}

// Handles the editing keys alone; letters arrive as SDL_TEXTINPUT. Keys that change the text go
// through applyFieldEdit, while caret moves and selection stay in fieldEdit_ and the engine hears
// nothing of them.
bool DesktopWindow::fieldKey(const SDL_KeyboardEvent& key) {
    const SDL_Keycode sym = key.keysym.sym;
    const bool shift = (key.keysym.mod & KMOD_SHIFT) != 0, ctrl = (key.keysym.mod & KMOD_CTRL) != 0;
    followText(fieldEdit_, editedText());
    switch (sym) {
        case SDLK_BACKSPACE:
            if (fieldEdit_.text.empty()) return false;
            eraseBackward(fieldEdit_);
            applyFieldEdit();
            return true;
        case SDLK_DELETE:
            eraseForward(fieldEdit_);
            applyFieldEdit();
            return true;
        case SDLK_LEFT: moveCaret(fieldEdit_, CaretMove::Left, shift); return true;
        case SDLK_RIGHT: moveCaret(fieldEdit_, CaretMove::Right, shift); return true;
        case SDLK_HOME: moveCaret(fieldEdit_, CaretMove::Home, shift); return true;
        case SDLK_END: moveCaret(fieldEdit_, CaretMove::End, shift); return true;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
        // Nothing needs committing on leaving, as each edit was queued when it was made.
        case SDLK_TAB: focus(0); return true;
        default: break;
    }
    if (sym == SDLK_a && ctrl) {
        selectAll(fieldEdit_);
        return true;
    }
    if (sym == SDLK_v && ctrl) {
        std::string pasted = clipboardText(window_);
        // A field holds one line: line breaks in pasted text become spaces.
        std::replace(pasted.begin(), pasted.end(), '\n', ' ');
        // With the replacement above, "a\r\nb" becomes "a b", with one space and not two.
        std::erase(pasted, '\r');
        // Returning before insertText leaves the field's text and selection as they were when
        // there is nothing to paste.
        if (pasted.empty()) return true;
        insertText(fieldEdit_, pasted);
        std::string().swap(pasted);  // a long paste is held in the edit alone from here on
        applyFieldEdit();
        return true;
    }
    return false;
}

void DesktopWindow::frameDone() { escapeLatched_ = false; }

// Escape is the only key with a held state: physically down, pressed since the last frameDone, or
// held by holdKey.
bool DesktopWindow::isHeld(std::string_view key) const {
    return key == "escape" && (escapeDown_ || escapeLatched_ || scriptEscape_);
}

void DesktopWindow::holdKey(bool held) {
    // Only the change to held is offered as Back. If the engine takes it, scriptEscape_ stays
    // false and the key does not also count as held.
    if (held && !scriptEscape_ && engine_ && engine_->queueBack()) return;
    scriptEscape_ = held;
}

void DesktopWindow::focus(ObjectId field) {
    if (field == focused_) return;
    focused_ = field;
    composition_.clear();
    if (field) {
        fieldEdit_ = TextEdit::atEnd(editedText());
        SDL_Rect box{};
        if (drawnBox(field, box)) SDL_SetTextInputRect(&box);
        SDL_StartTextInput();
    } else {
        fieldEdit_ = TextEdit{};
        SDL_StopTextInput();
    }
}

// Caret and anchor are set together, which leaves no selection, and an offset past the end becomes
// the end.
void DesktopWindow::placeCaret(std::size_t at) {
    followText(fieldEdit_, editedText());
    fieldEdit_.caret = fieldEdit_.anchor = std::min(at, fieldEdit_.text.size());
}

// A queued edit reaches the field later, so until the engine's frame count moves on the pending
// text is the current one. Typing "a" and "b" within one frame into an empty field thus gives
// "ab"; read from the field, the second key would lose the first.
const std::string& DesktopWindow::editedText() const {
    static const std::string none;
    if (engine_ && pendingFrame_ == engine_->frameCount()) return pendingText_;
    Object* field = liveObject(focused_);
    return field && field->inputField ? field->inputField->text : none;
}

void DesktopWindow::applyFieldEdit() {
    edit(fieldEdit_.text);
    followText(fieldEdit_, editedText());  // cut to the field's limit
}

void DesktopWindow::edit(std::string text) {
    Object* field = liveObject(focused_);
    if (!field || !field->inputField || !engine_) return;
    text = limitCodePoints(std::move(text), field->inputField->characterLimit);
    // Compared after the cut, so typing into a full field queues nothing: with limit 5, "abcdef"
    // is cut back to "abcde", the text already there.
    if (text == editedText()) return;
    pendingText_ = text;
    pendingFrame_ = engine_->frameCount();
    engine_->queueTextEdit(focused_, std::move(text));
}

void DesktopWindow::replaceFocusedText(const std::string& text) {
    edit(text);
    // Read back through editedText, not taken from the argument, because edit may have shortened
    // it.
    fieldEdit_ = TextEdit::atEnd(editedText());
}

}  // namespace tw
