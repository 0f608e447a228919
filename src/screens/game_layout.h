// The game screen's two arrangements of the same objects. Tall windows: the
// portrait frame the screen is built in, the players' halves above and below
// the control bar, Black's half turned to face the far side of the table.
// Wide windows: both halves upright side by side (White left, Black right)
// with the controls in a column between them, and the ready, time and
// confirmation panels in a centred portrait column.
#pragma once

#include <array>
#include <utility>
#include <vector>

#include "engine/scene.h"

namespace tw {

struct GameHalfParts {
    Object* half = nullptr;
    Object* player = nullptr;  // the big button
    Object* name = nullptr;
    Object* clock = nullptr;  // the row of digits
    Object* moves = nullptr;
    Object* budget = nullptr;
    Object* gameOver = nullptr;
    Object* message = nullptr;  // the game-over text
    Object* keyHint = nullptr;  // before the start, on the button (a half may have none)
};

struct GameParts {
    Object* frame = nullptr;
    GameHalfParts white, black;
    Object* bar = nullptr;
    std::array<Object*, 4> controls{};  // pause, settings, restart, quit-to-menu
    // Laid out in a portrait column on wide windows, as built on tall ones.
    std::vector<Object*> columnItems;
    // Turned on tall windows only: they face the far player.
    std::vector<Object*> facingFar;
    // Shown on tall windows only (a second copy for the far player).
    std::vector<Object*> farOnly;
    Object* pausedCaption = nullptr;  // beside the pause button (a child of it)
    // The result at the board's button and line, children of the frame: on
    // wide windows in the bottom row between the halves' budget strips.
    Object* resultButton = nullptr;
    Object* resultGiven = nullptr;
};

// A layout pass for Engine::setLayout. The rects the parts carry when it is
// made are the tall arrangement inside the portrait frame.
class GameLayout {
public:
    explicit GameLayout(GameParts parts);
    void operator()(int w, int h);

private:
    void placeWide(float w, float h);
    void placeHalf(const GameHalfParts& half, float x, float halfW, float w, float h);

    GameParts parts_;
    std::vector<std::pair<Object*, Rect>> tall_;
};

}  // namespace tw
