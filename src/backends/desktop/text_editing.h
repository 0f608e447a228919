// Editing a one-line field as desktop fields do: a caret that the arrows,
// Home and End move, a selection that Shift with them (or Ctrl+A) makes, and
// typing, Backspace and Delete that replace or remove the selection first.
// Offsets are bytes of UTF-8 at code point starts; what the field then does
// with its text (upper-casing, limits) is the field's own business.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tw {

struct TextEdit {
    std::string text;
    std::size_t caret = 0;   // where typing goes
    std::size_t anchor = 0;  // the selection's other end; == caret: none

    // The caret at the end of `text`, nothing selected.
    static TextEdit atEnd(std::string text);
    bool hasSelection() const { return anchor != caret; }
    std::size_t selectionStart() const { return anchor < caret ? anchor : caret; }
    std::size_t selectionEnd() const { return anchor < caret ? caret : anchor; }
};

enum class CaretMove { Left, Right, Home, End };

// `extend`: Shift is held, the selection grows or shrinks with the caret.
// Without it a selection collapses to the side the arrow points to.
void moveCaret(TextEdit& e, CaretMove move, bool extend);
void selectAll(TextEdit& e);
// Typing or a paste: replaces the selection, the caret after what came.
void insertText(TextEdit& e, std::string_view s);
// Backspace and Delete: the selection, else the code point before / after.
void eraseBackward(TextEdit& e);
void eraseForward(TextEdit& e);
// The field's text changed from elsewhere (its rules, a script): the caret
// and anchor kept where they were, inside the new text at code point starts.
void followText(TextEdit& e, std::string text);

}  // namespace tw
