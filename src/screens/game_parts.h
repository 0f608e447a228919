// Parts both kinds of game screen build alike: a player's big button and
// the question panel (Yes / No) that Escape, restart and the menu open.
#pragma once

#include <string>

#include "engine/component.h"
#include "screens/game_layout.h"

namespace tw {

// The tall frame's rows, top to bottom: Black's half, the control bar, the
// row of the result at the board, White's half (as tall as Black's).
inline constexpr float kBarHeight = 0.1f;
inline constexpr float kResultRowHeight = 0.045f;
inline constexpr float kRowGap = 0.005f;
inline constexpr float kHalfOfTall = (1 - kBarHeight - kResultRowHeight - 2 * kRowGap) / 2;
inline constexpr float kBarTop = kHalfOfTall;
inline constexpr float kResultRowTop = kBarTop + kBarHeight + kRowGap;
inline constexpr float kWhiteHalfTop = 1 - kHalfOfTall;

// The big press-down button filling a player's half: its own face while
// waiting, the strong colour while it can end a move, Space and the side's
// key ("left" or "right") bound to it.
Object& buildPlayerButton(Object& half, const std::string& name, Color face, Color text, const char* sideKey);

struct QuestionPanel {
    Object* screen = nullptr;  // the dimmed cover, hidden
    Object* text = nullptr;    // the question the controller writes
    Object* box = nullptr;     // laid out in the portrait column on wide windows
};
// Binds Yes and No (and the Y and N keys) to `controller`'s
// confirmationYesClick / confirmationNoClick; the question is drawn a second
// time, turned for the far player, on tall windows.
QuestionPanel buildQuestionPanel(Object& frame, Component& controller, GameParts& layout);

// The result at the board: a "Result" button in its row below the control
// bar, clear of both halves (the controller shows it while paused and after
// the end), the line that says the result once given, and the panel of
// results (hidden) whose buttons call the controller's OnResult1Click ...
// OnResult9Click, in the order of kBoardResults, and OnResultCancelClick.
struct ResultParts {
    Object* button = nullptr;
    Object* label = nullptr;
    Object* panel = nullptr;
    Object* box = nullptr;  // laid out in the portrait column on wide windows
};
// Also hands the button and the line to `layout`, which places them on wide windows.
ResultParts buildResultPanel(Object& frame, Component& controller, GameParts& layout);

}  // namespace tw
