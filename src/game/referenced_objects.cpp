/*
 * Asserts the wiring and then changes the wired object's widget, so callers must pass objects that
 * carry the widget concerned.
 */
#include "game/referenced_objects.h"

#include <cassert>
#include <utility>

#include "engine/engine.h"

namespace tw::refs {

void setText(Object* labelObject, const std::string& text) {
    assert(labelObject && labelObject->label && "a label field must be wired to an object with a label");
    labelObject->label->text = text;
}

void setInteractable(Object* buttonObject, bool interactable) {
    assert(buttonObject && buttonObject->button && "a button field must be wired to an object with a button");
    buttonObject->button->interactable = interactable;
}

void setShown(Object* object, bool shown) {
    assert(object && "a panel field must be wired");
    object->setActive(shown);
}

Object* firstChild(Object* object) {
    assert(object && object->child(0) && "the panel must carry its widget on its first child");
    return object->child(0);
}

void playClick(Component& owner, Object* soundObject) {
    assert(soundObject && "btnClickSound must be wired to the screen's click sound");
    // Without an audio service the press is silent but still goes through.
    if (Audio* audio = owner.services().audio) audio->playOnce(*soundObject);
}

// The click sounds before either sequence starts. `second` may be left out; the empty Sequence is
// then still handed to startSequence, after `first`.
void pressed(Component& owner, Object* soundObject, Sequence first, Sequence second) {
    playClick(owner, soundObject);
    owner.startSequence(std::move(first));
    owner.startSequence(std::move(second));
}

}  // namespace tw::refs
