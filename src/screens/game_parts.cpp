#include "screens/game_parts.h"

#include "screens/look.h"

namespace tw {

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
    farQuestion.drawnLabelText = [question = q.text] { return question->label->text; };
    layout.facingFar.push_back(&farQuestion);
    layout.farOnly.push_back(&farQuestion);
    Object& yes = look::button(box, "Yes", look::rect(0.08f, 0.62f, 0.38f, 0.28f), "Yes", look::kDanger);
    bindClick(yes, controller, "confirmationYesClick");
    look::bindKey(yes, "yes");
    Object& no = look::button(box, "No", look::rect(0.54f, 0.62f, 0.38f, 0.28f), "No");
    bindClick(no, controller, "confirmationNoClick");
    look::bindKey(no, "no");
    return q;
}

}  // namespace tw
