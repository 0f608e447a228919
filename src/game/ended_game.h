// A finished game kept while its review is open, so that the review's Back
// returns to the game's screen as the game ended (its flag panel or time-up
// message, its clocks and record) instead of a fresh game. It rides on a
// top-level object that survives screen loads; the game screen it names
// takes it back when the review's Back loads it, and a game screen loaded
// any other way drops it and starts afresh.
#pragma once

#include <any>
#include <optional>
#include <string>
#include <string_view>

namespace tw {

class Engine;

// Keeps `state` (the screen controller's own snapshot) for `screen`,
// replacing any game kept before.
void keepEndedGame(Engine& engine, std::string screen, std::any state);
// The review's Back: the screen of the kept game, to be loaded next and
// shown as the game ended; empty when none is kept.
std::string returnToEndedGame(Engine& engine);
// Takes the kept game out of the keeping: its state when it was kept for
// `screen` and returnToEndedGame() led there; nothing otherwise (the kept
// game is dropped all the same).
std::optional<std::any> takeEndedGame(Engine& engine, std::string_view screen);

}  // namespace tw
