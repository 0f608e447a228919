// The monkey in the real window: each line is made from what the window
// shows at that moment (its scene, the controls a real click at their drawn
// centre reaches) and carried out at once through the window's host, so the
// run never parts from the screen it acts on. Online, so the app's adverts
// come and go as it decides; a tap on something an advert covers first closes
// it as a player would. After every line: an advert that pauses the app is on
// top and a real click reaches its buttons. At the end it prints what the run
// went through: lines by screen, flags and the flag panel's exits, adverts
// shown and how each was closed. Returns the exit status: 1 when the advert
// invariant broke or a line could not be carried out.
#pragma once

#include <cstdint>
#include <string>

#include "app/switchable_network.h"
#include "backends/desktop/desktop_window.h"
#include "backends/desktop/run_loop.h"
#include "engine/engine.h"

namespace tw {

int runWindowMonkey(std::uint64_t seed, std::uint64_t events, const std::string& firstScreen, Engine& engine,
                    DesktopWindow& window, RunLoop& loop, SwitchableNetwork& network);

}  // namespace tw
