// The results players can give at the board, from the pause or after a game
// has ended: who won (or a draw) and why. The record keeps result and reason
// ("1-0" "checkmate"); the screens show the text.
#pragma once

#include <array>

namespace tw {

struct BoardResult {
    const char* result;  // "1-0", "1/2-1/2" or "0-1"
    const char* reason;  // as the record keeps it
    const char* text;    // on the button and on the screen once given
};

inline constexpr std::array<BoardResult, 9> kBoardResults{{
    {"1-0", "checkmate", "White won: checkmate"},
    {"1-0", "resignation", "White won: Black resigned"},
    {"1-0", "arbiter", "White won: arbiter's decision"},
    {"1/2-1/2", "agreement", "Draw: agreed"},
    {"1/2-1/2", "stalemate", "Draw: stalemate"},
    {"1/2-1/2", "arbiter", "Draw: arbiter's decision"},
    {"0-1", "checkmate", "Black won: checkmate"},
    {"0-1", "resignation", "Black won: White resigned"},
    {"0-1", "arbiter", "Black won: arbiter's decision"},
}};

}  // namespace tw
