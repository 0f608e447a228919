// A field edited as desktop fields are: each row is keys from a start state,
// written as the text with "|" for the caret and "[" "]" around a selection
// (the caret at the "]" unless the row says it is at the "[").
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "backends/desktop/text_editing.h"

namespace tw {
namespace {

// "ab|c" -> caret 2; "a[bc]" -> anchor 1, caret 3; "a]bc[" -> caret 1, anchor 3.
TextEdit parse(std::string marked) {
    // Builds the state in one pass. Markers are never added to the text, so its size when a marker
    // is met is the byte offset that marker stands for.
    TextEdit e;
    std::size_t caret = std::string::npos, open = std::string::npos, close = std::string::npos;
    bool caretAtOpen = false;
    for (char c : marked) {
        if (c == '|') caret = e.text.size();
        else if (c == '[') open = e.text.size();
        else if (c == ']') {
            close = e.text.size();
            // A "]" met before any "[" means the caret is on the left. In "a]bc[" close becomes 1
            // and open becomes 3, giving caret 1 and anchor 3.
            if (open == std::string::npos) caretAtOpen = true;
        } else e.text += c;
    }
    // Brackets win over "|": once either is present, the caret position noted for "|" is not used.
    if (open != std::string::npos || close != std::string::npos) {
        if (caretAtOpen) {  // "]" first: the caret on the left
            e.caret = close;
            e.anchor = open;
        } else {
            e.anchor = open;
            e.caret = close;
        }
    } else {
        // With no marker at all, the caret goes to the end of the text. Caret and anchor are equal
        // here, which is how a state without a selection is written.
        e.caret = e.anchor = caret == std::string::npos ? e.text.size() : caret;
    }
    return e;
}

// The reverse of parse, so a row can compare two marked strings and a failure prints the caret and
// selection readably. It cuts at byte offsets, so a caret inside a code point would show up as a
// split sequence.
std::string show(const TextEdit& e) {
    if (!e.hasSelection()) return e.text.substr(0, e.caret) + "|" + e.text.substr(e.caret);
    // The side of the caret decides which bracket comes first. For "abc" with caret 1 and anchor 3
    // the pieces are "a", "]", "bc", "[" and an empty tail.
    const bool caretLeft = e.caret < e.anchor;
    const std::size_t a = e.selectionStart(), b = e.selectionEnd();
    return e.text.substr(0, a) + (caretLeft ? "]" : "[") + e.text.substr(a, b - a) + (caretLeft ? "[" : "]") +
           e.text.substr(b);
}

using Step = std::function<void(TextEdit&)>;
// The steps wrap the editing calls so that a row can list its keys as data. The last argument is
// Shift: true leaves the anchor behind and extends the selection, false moves without selecting.
const Step left = [](TextEdit& e) { moveCaret(e, CaretMove::Left, false); };
const Step right = [](TextEdit& e) { moveCaret(e, CaretMove::Right, false); };
const Step home = [](TextEdit& e) { moveCaret(e, CaretMove::Home, false); };
const Step end = [](TextEdit& e) { moveCaret(e, CaretMove::End, false); };
const Step shiftLeft = [](TextEdit& e) { moveCaret(e, CaretMove::Left, true); };
const Step shiftRight = [](TextEdit& e) { moveCaret(e, CaretMove::Right, true); };
const Step shiftHome = [](TextEdit& e) { moveCaret(e, CaretMove::Home, true); };
const Step all = [](TextEdit& e) { selectAll(e); };
const Step backspace = [](TextEdit& e) { eraseBackward(e); };
const Step del = [](TextEdit& e) { eraseForward(e); };
// The text is captured by value, because the step runs long after the argument of this call is
// gone.
Step type(std::string s) {
    return [s](TextEdit& e) { insertText(e, s); };
}

TEST(TextEditing, KeysMoveTheCaretSelectAndReplace) {
    struct Row {
        const char* what;
        const char* start;
        std::vector<Step> keys;
        const char* want;
    };
    // In "the selection shrinks back" the anchor stays at 3 while the caret goes 3, 2, 1 and back
    // to 2, which reads "ab]c[". In the row with code points of several bytes, the text is two
    // bytes followed by three, so one Left takes the caret from 5 to 2, and typing one byte leaves
    // it at 3.
    const Row rows[] = {
        {"arrows move the caret", "abc|", {left, left}, "a|bc"},
        {"typing goes in at the caret", "abc|", {left, left, type("X")}, "aX|bc"},
        {"Home and End", "ab|c", {home, type(">"), end, type("<")}, ">abc<|"},
        {"arrows stop at the ends", "|ab", {left, right, right, right}, "ab|"},
        {"Delete takes the code point after", "a|bc", {del}, "a|c"},
        {"Delete at the end does nothing", "abc|", {del}, "abc|"},
        {"Backspace takes the one before", "ab|c", {backspace}, "a|c"},
        {"Backspace at the start does nothing", "|abc", {backspace}, "|abc"},
        {"Ctrl+A then typing replaces all", "ab|c", {all, type("Z")}, "Z|"},
        {"Shift+Left selects", "abc|", {shiftLeft, shiftLeft}, "a]bc["},
        {"Shift+Right selects", "|abc", {shiftRight}, "[a]bc"},
        {"Shift+Home selects to the start", "ab|c", {shiftHome}, "]ab[c"},
        {"the selection shrinks back", "abc|", {shiftLeft, shiftLeft, shiftRight}, "ab]c["},
        {"typing replaces the selection", "abc|", {shiftLeft, shiftLeft, type("Q")}, "aQ|"},
        {"Backspace takes the selection", "abcd|", {shiftLeft, shiftLeft, backspace}, "ab|"},
        {"Delete takes the selection", "[ab]cd", {del}, "|cd"},
        {"Left collapses a selection to its start", "a[bc]d", {left}, "a|bcd"},
        {"Right collapses it to its end", "a]bc[d", {right}, "abc|d"},
        {"a code point of several bytes is one step",
         "\xc3\xa9\xe2\x82\xac|",
         {left, type("x")},
         "\xc3\xa9x|\xe2\x82\xac"},
        {"and one Delete",
         "|\xf0\x9f\x91\x8d"
         "a",
         {del},
         "|a"},
        {"and one Backspace", "a\xd7\x90|", {backspace}, "a|"},
    };
    for (const Row& row : rows) {
        // Each row starts from its own state, so a failing row cannot disturb the ones after it.
        TextEdit e = parse(row.start);
        for (const Step& key : row.keys) key(e);
        EXPECT_EQ(show(e), row.want) << row.what;
    }
}

TEST(TextEditing, FollowsTheFieldsOwnChanges) {
    // Upper-casing keeps the caret where it was; a shorter text pulls it in;
    // a caret inside a code point that grew moves to its start.
    TextEdit e = parse("an|n");
    // The caret is at byte 2 and the new text is just as long, so it stays at 2.
    followText(e, "ANN");
    EXPECT_EQ(show(e), "AN|N");
    e = parse("abcd|");
    // Caret 4 lies beyond the new length of 2 and is pulled back to 2.
    followText(e, "ab");
    EXPECT_EQ(show(e), "ab|");
    e = parse("a|b");
    // Caret 1 would now fall between the two bytes of the first code point. It goes back to 0, so
    // that a later insertion or deletion cannot split the sequence.
    followText(e,
               "\xc3\xa9"
               "b");
    EXPECT_EQ(show(e),
              "|\xc3\xa9"
              "b");
}

}  // namespace
}  // namespace tw
