/*
 * Edits a UTF-8 string through two byte offsets, caret and anchor, which have to stay within the
 * text. Steps go by whole code points, and insertion and both deletions end in one shared erase of
 * the range between the offsets. After text is replaced from outside, the offsets must be fitted
 * to it before the next edit.
 */
#include "backends/desktop/text_editing.h"

#include <algorithm>

namespace tw {

namespace {
bool continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Skips back over continuation bytes: in "aé" (61 C3 A9), offset 3 goes to 2, then 1.
std::size_t previousStart(const std::string& s, std::size_t at) {
    if (at == 0) return 0;
    --at;
    while (at > 0 && continuation(s[at])) --at;
    return at;
}

std::size_t nextStart(const std::string& s, std::size_t at) {
    if (at >= s.size()) return s.size();
    ++at;
    while (at < s.size() && continuation(s[at])) ++at;
    return at;
}

// The code point start at or before `at`, within the text.
std::size_t onStart(const std::string& s, std::size_t at) {
    at = std::min(at, s.size());
    while (at > 0 && at < s.size() && continuation(s[at])) --at;
    return at;
}

// With nothing selected this erases zero bytes, so insertText can call it unconditionally.
void eraseSelection(TextEdit& e) {
    const std::size_t from = e.selectionStart();
    e.text.erase(from, e.selectionEnd() - from);
    e.caret = e.anchor = from;
}
}  // namespace

TextEdit TextEdit::atEnd(std::string text) {
    TextEdit e{std::move(text)};
    e.caret = e.anchor = e.text.size();
    return e;
}

void moveCaret(TextEdit& e, CaretMove move, bool extend) {
    if (!extend && e.hasSelection() && (move == CaretMove::Left || move == CaretMove::Right)) {
        e.caret = e.anchor = move == CaretMove::Left ? e.selectionStart() : e.selectionEnd();
        return;
    }
    switch (move) {
        case CaretMove::Left: e.caret = previousStart(e.text, e.caret); break;
        case CaretMove::Right: e.caret = nextStart(e.text, e.caret); break;
        case CaretMove::Home: e.caret = 0; break;
        case CaretMove::End: e.caret = e.text.size(); break;
    }
    if (!extend) e.anchor = e.caret;
}

void selectAll(TextEdit& e) {
    e.anchor = 0;
    e.caret = e.text.size();
}

void insertText(TextEdit& e, std::string_view s) {
    eraseSelection(e);
    e.text.insert(e.caret, s);
    e.caret = e.anchor = e.caret + s.size();
}

void eraseBackward(TextEdit& e) {
    // Selects the preceding code point for the shared erase; at offset 0 the range stays empty and
    // nothing goes.
    if (!e.hasSelection()) e.anchor = previousStart(e.text, e.caret);
    eraseSelection(e);
}

void eraseForward(TextEdit& e) {
    if (!e.hasSelection()) e.anchor = nextStart(e.text, e.caret);
    eraseSelection(e);
}

void followText(TextEdit& e, std::string text) {
    if (text == e.text) return;
    e.text = std::move(text);
    // Clamped, then moved back: offset 1 inside a two-byte "é" becomes 0.
    e.caret = onStart(e.text, e.caret);
    e.anchor = onStart(e.text, e.anchor);
}

}  // namespace tw
