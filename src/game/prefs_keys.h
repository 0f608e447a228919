// Every preference key the app uses, in one place. Types are fixed per key:
// integers unless marked string.
#pragma once

namespace tw::keys {

inline constexpr const char* gameMode = "gameMode";  // 1 same-time, 2 each-move, 3 tournament

inline constexpr const char* sameHr = "sameHr";
inline constexpr const char* sameMin = "sameMin";
inline constexpr const char* sameSec = "sameSec";
inline constexpr const char* eachHr = "eachHr";
inline constexpr const char* eachMin = "eachMin";
inline constexpr const char* eachSec = "eachSec";

inline constexpr const char* sameHrTemp = "sameHrTemp";
inline constexpr const char* sameMinTemp = "sameMinTemp";
inline constexpr const char* sameSecTemp = "sameSecTemp";
inline constexpr const char* eachHrTemp = "eachHrTemp";
inline constexpr const char* eachMinTemp = "eachMinTemp";
inline constexpr const char* eachSecTemp = "eachSecTemp";

inline constexpr const char* whitePlayerName = "WhitePlayerName";  // string
inline constexpr const char* blackPlayerName = "BlackPlayerName";  // string
inline constexpr const char* whiteMove = "whiteMove";
inline constexpr const char* blackMove = "blackMove";
inline constexpr const char* eachGamemodeTime = "eachGamemodeTime";  // seconds
inline constexpr const char* confirmation = "confirmation";          // 1 quit, 2 menu, 3 restart
inline constexpr const char* isFirstTime = "IsFirstTime";
inline constexpr const char* levelCount = "LevelCount";
inline constexpr const char* playerName = "PlayerName";  // string

// Tournament games.
inline constexpr const char* timeControl = "timeControl";            // string: White's, and Black's without odds
inline constexpr const char* timeControlBlack = "timeControlBlack";  // string: Black's; empty: no odds
inline constexpr const char* recentControls = "recentControls";      // string: last five custom, newest first, ';'
inline constexpr const char* lowTimeWarning = "lowTimeWarning";      // seconds; missing or 0: 10, -1: off

// The game record's screens.
inline constexpr const char* reviewGame = "reviewGame";  // the game "GameReview" opens; 0: the newest

// Budget keys of one game type: prefix "same" or "each", with or without "Temp".
struct BudgetKeys {
    const char* hr;
    const char* min;
    const char* sec;
};
inline constexpr BudgetKeys sameBudget{sameHr, sameMin, sameSec};
inline constexpr BudgetKeys eachBudget{eachHr, eachMin, eachSec};
inline constexpr BudgetKeys sameWorking{sameHrTemp, sameMinTemp, sameSecTemp};
inline constexpr BudgetKeys eachWorking{eachHrTemp, eachMinTemp, eachSecTemp};

}  // namespace tw::keys

namespace tw {
// Screen names: the menu and the game screens, besides the launch screen.
inline constexpr const char* kMainMenu = "MainMenu";
inline constexpr const char* kGamePlaySameTime = "GamePlaySameTime";
inline constexpr const char* kGamePlayEachMoveTime = "GamePlayEachMoveTime";
inline constexpr const char* kGamePlayTournament = "GamePlayTournament";
inline constexpr const char* kLaunchScreen = "Launch";
inline constexpr const char* kGameReview = "GameReview";    // a recorded game: chart, figures, moves
inline constexpr const char* kGameHistory = "GameHistory";  // the recorded games, newest first
}  // namespace tw
