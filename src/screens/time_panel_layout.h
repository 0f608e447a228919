// The main-menu time panel of one game type, laid out inside a menu area: its
// Outside and Top rows, its time button and its hidden editing panel, with the
// component attached and wired.
#pragma once

#include "platform/engine.h"

namespace tw {

class InterstitialAdScene;

enum class GameType { SameTime = 1, EachMove = 2 };

void buildMainMenuTimePanel(Engine& engine, Object& area, Object& clickSound, InterstitialAdScene* inter,
                            GameType type);

}  // namespace tw
