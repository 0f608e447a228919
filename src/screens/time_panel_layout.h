// The time panels' layouts. The main-menu panel of one game type sits inside
// a menu area: its Top and Outside rows (the Outside row is the time button)
// and its hidden editing panel, with the component attached and wired. The
// editing panel itself is shared with the game screens.
#pragma once

#include "engine/engine.h"
#include "timecontrols/time_panel.h"

namespace tw {

class InterstitialAdScene;

void buildMainMenuTimePanel(Engine& engine, Object& area, Object& clickSound, InterstitialAdScene* inter,
                            const TimePanelRules& rules, const char* caption);

// A hidden editing panel inside `parent`: the Top row (the committed budget),
// the Inside row with a plus and a minus stepper per column, Set and Cancel,
// all wired and bound to `panel`. Returns the panel object.
Object& buildTimeEditPanel(Object& parent, Rect rect, TimePanel& panel);

// Three labels "H : M : S" inside `row`, wired as `panel`'s row.
void buildTimeRow(Object& row, TimePanel& panel, TimeRow which, Color color, float size);

}  // namespace tw
