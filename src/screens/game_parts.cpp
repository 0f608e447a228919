/*
 * Builds parts of the game screens under an object the caller passes, and returns pointers for the
 * controller to drive. Clicks are tied to handlers by name strings, so a renamed handler must be
 * renamed here too. The question and result builders also enter objects in `layout`, so they must
 * run before GameLayout is made from it, since its constructor records their rects as the tall
 * arrangement. The caller adds the returned boxes to columnItems itself.
 */
#include "screens/game_parts.h"

#include "game/board_result.h"
#include "screens/look.h"

namespace tw {

// Leaves `interactable` and the click handler to the caller: the game screen enables White's
// button and disables Black's.
Object& buildPlayerButton(Object& half, const std::string& name, Color face, Color text, const char* sideKey) {
    Object& button = look::panel(half, name, look::rect(0.03f, 0.03f, 0.94f, 0.8f), face);
    button.image->corner = 0.06f;
    button.button = Button{};
    button.button->actOnPress = true;
    // Waiting, the half keeps its own face, plainly legible (not faded).
    button.button->idle = Button::Look{face, text};
    button.button->live = look::kRunningSide;
    look::bindKey(button, "space");
    look::bindKey(button, sideKey);
    return button;
}

QuestionPanel buildQuestionPanel(Object& frame, Component& controller, GameParts& layout) {
    QuestionPanel q;
    Object& confirm = look::panel(frame, "ConfirmationScreen", look::rect(0, 0, 1, 1), look::kPanelDim, false);
    q.screen = &confirm;
    Object& box = look::panel(confirm, "Box", look::rect(0.06f, 0.36f, 0.88f, 0.28f), look::kPanel);
    box.image->corner = 0.08f;
    q.box = &box;
    q.text = &look::label(box, "Question", look::rect(0.05f, 0.36f, 0.9f, 0.2f), "", 0.6f);
    // The same question turned for the far player on a tall window.
    Object& farQuestion = look::label(box, "QuestionFar", look::rect(0.05f, 0.06f, 0.9f, 0.2f), "", 0.6f);
    // Reads the near label's text at each call, so the controller writes only `text`. The pointer
    // is copied into the capture because `q` is a local.
    farQuestion.drawnLabelText = [question = q.text] { return question->label->text; };
    layout.facingFar.push_back(&farQuestion);
    // Needed in both lists: facingFar turns it and restores its tall rect, farOnly hides it on
    // wide windows.
    layout.farOnly.push_back(&farQuestion);
    Object& yes = look::button(box, "Yes", look::rect(0.08f, 0.62f, 0.38f, 0.28f), "Yes", look::kDanger);
    bindClick(yes, controller, "confirmationYesClick");
    look::bindKey(yes, "yes");
    Object& no = look::button(box, "No", look::rect(0.54f, 0.62f, 0.38f, 0.28f), "No");
    bindClick(no, controller, "confirmationNoClick");
    look::bindKey(no, "no");
    return q;
}

ResultParts buildResultPanel(Object& frame, Component& controller, GameParts& layout) {
    ResultParts r;
    // kHalfOfTall is (1 - 0.1 - 0.045 - 0.01) / 2 = 0.4225, so this row spans 0.5275 to 0.5725 and
    // White's half starts at 0.5775.
    Object& button = look::button(frame, "ResultButton", look::rect(0.3f, kResultRowTop, 0.4f, kResultRowHeight),
                                  "Result", look::kPanel);
    bindClick(button, controller, "OnResultClick");
    button.setActive(false);
    r.button = &button;
    Object& label = look::label(frame, "ResultGiven", look::rect(0.05f, kResultRowTop, 0.9f, kResultRowHeight), "",
                                0.55f, look::kAccent);
    label.setActive(false);
    r.label = &label;
    layout.resultButton = &button;
    layout.resultGiven = &label;
    Object& panel = look::panel(frame, "ResultScreen", look::rect(0, 0, 1, 1), look::kPanelDim, false);
    r.panel = &panel;
    Object& box = look::panel(panel, "Box", look::rect(0.06f, 0.16f, 0.88f, 0.68f), look::kPanel);
    box.image->corner = 0.04f;
    r.box = &box;
    look::label(box, "Title", look::rect(0.05f, 0.01f, 0.9f, 0.08f), "The result of the game", 0.65f, look::kAccent);
    for (std::size_t i = 0; i < kBoardResults.size(); ++i) {
        // The ninth choice (i = 8) spans 0.804 to 0.882; a tenth would start at 0.892 and run into
        // Cancel at 0.9.
        const float y = 0.1f + 0.088f * float(i);
        Object& choice = look::button(box, "Result" + std::to_string(i + 1), look::rect(0.08f, y, 0.84f, 0.078f),
                                      kBoardResults[i].text);
        bindClick(choice, controller, "OnResult" + std::to_string(i + 1) + "Click");
    }
    Object& cancel = look::button(box, "Cancel", look::rect(0.3f, 0.9f, 0.4f, 0.08f), "Cancel");
    bindClick(cancel, controller, "OnResultCancelClick");
    return r;
}

}  // namespace tw
