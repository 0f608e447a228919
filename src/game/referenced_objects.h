// What a component does to the objects its reference fields point at (the
// namespace refs): set a label's text, a button's state, show or hide, play
// the click sound, and press a button with the shared delays. Not a widget
// kit: the widgets are the engine's. A missing reference or widget is a
// wiring mistake in a screen builder, so these assert rather than skip.
#pragma once

#include <string>

#include "engine/component.h"
#include "engine/scene.h"

namespace tw::refs {

// Delays shared by every button handler: the action after a press, and the
// advert request after the presses that ask for one.
inline constexpr double kButtonDelay = 0.3;
inline constexpr double kAdvertDelay = 3.0;

void setText(Object* labelObject, const std::string& text);
void setInteractable(Object* buttonObject, bool interactable);
void setShown(Object* object, bool shown);
// The label on an object's first child (a game-over panel's message).
Object* firstChild(Object* object);
// Plays the shared click sound once.
void playClick(Component& owner, Object* soundObject);
// A button press: plays the shared click sound once, then starts the
// sequences in order (the action waits inside them, never in the press).
void pressed(Component& owner, Object* soundObject, Sequence first, Sequence second = {});

}  // namespace tw::refs
