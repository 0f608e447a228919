// The portrait column the launch screen and the main menu are laid out in:
// the whole screen on a tall window, a centred 9:16 strip on a wide one, so
// the same fractions read well in both. It follows the window's size.
#pragma once

#include "engine/engine.h"

namespace tw {

// The centred 9:16 strip of a w x h display, as fractions of it; the whole
// display when it is no wider than 9:16 (or has no size yet).
Rect portraitColumn(int w, int h);
// `inner` (fractions of `outer`) as fractions of what `outer` is a part of.
Rect within(Rect outer, Rect inner);

// A window too short for the portrait column to be read (wide, under 600 px
// high): the menu reflows into two columns over the whole window.
bool shortWideWindow(int w, int h);
// A tall window narrower than 540 px (320 x 480, 360 x 640): the menu takes
// the whole window in rows packed for it, the chosen type's area the most.
bool narrowTallWindow(int w, int h);

Object& menuColumn(Engine& engine, Object& screen);

// A modal card over a dimmed screen, hidden at creation: the returned object
// is the dim layer (the panel a component shows), the card is its first child.
Object& modalCard(Object& parent, const std::string& name, Rect card);

}  // namespace tw
