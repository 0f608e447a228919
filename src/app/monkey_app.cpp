#include "app/monkey_app.h"

#include "driver/monkey_checker.h"
#include "game/game_manager.h"
#include "game/prefs_keys.h"

namespace tw {

namespace {

constexpr int kQuitQuestion = 1;  // the confirmation preference while Escape's question is open

// The keys of prefs_keys.h with their types (true: a string).
std::vector<MonkeyPrefKey> appPrefKeys() {
    namespace k = tw::keys;
    std::vector<MonkeyPrefKey> keys;
    for (const char* name : {k::gameMode,         k::sameHr,       k::sameMin,     k::sameSec,     k::eachHr,
                             k::eachMin,          k::eachSec,      k::sameHrTemp,  k::sameMinTemp, k::sameSecTemp,
                             k::eachHrTemp,       k::eachMinTemp,  k::eachSecTemp, k::whiteMove,   k::blackMove,
                             k::eachGamemodeTime, k::confirmation, k::isFirstTime, k::levelCount,  k::lowTimeWarning})
        keys.push_back({name, false});
    for (const char* name : {k::whitePlayerName, k::blackPlayerName, k::playerName, k::timeControl,
                             k::timeControlBlack, k::recentControls})
        keys.push_back({name, true});
    return keys;
}

}  // namespace

MonkeyApp monkeyApp() {
    MonkeyApp app;
    app.twoClockGame = {{std::string(kSameTimeRules.className), std::string(kEachMoveRules.className)},
                        "start",
                        "white",
                        "black",
                        "pause",
                        {"hourLabel1", "minLabel1", "secLabel1", "hourLabel2", "minLabel2", "secLabel2"}};
    app.tournament = {"tournamentmanager",
                      "remaining1",
                      "remaining2",
                      "moves1",
                      "moves2",
                      "flag",
                      "paused",
                      {"clockLabel1", "clockLabel2"},
                      {"OnFlagRestartClick", "confirmationYesClick", "OnRestartClick"},
                      {"OnCorrectionOkClick"},
                      "correct"};
    app.linkComponents = {"socialShare", "shareApp", "InterstitialAdScene"};
    app.handlerWeights = {{"OnPlayer1Click", 12}, {"OnPlayer2Click", 12}, {"OnStartClick", 4}};
    app.componentWeights = {{"socialShare", 0.03}, {"shareApp", 0.03}};
    // The main menu's Yes quits; a game's Yes when its question is Escape's.
    app.quitsApp = [](Engine& engine, std::string_view handler) {
        if (handler == "manager_mainMenu.confirmationYesClick") return true;
        const std::string_view component = handlerComponent(handler);
        const bool game = component == kSameTimeRules.className || component == kEachMoveRules.className ||
                          component == "tournamentmanager";
        return game && handlerMember(handler) == "confirmationYesClick" &&
               engine.services().prefs->getInt(keys::confirmation) == kQuitQuestion;
    };
    app.prefKeys = appPrefKeys();
    // The way to a tournament game of a few seconds: its type, the custom
    // control, a short control typed (PGN's seconds) and used, Ready; and games
    // left to run (a restart or a quit every few taps ends them first).
    app.liveWindowWeights = {{"tournamentClick", 6}, {"OnCustomClick", 6},    {"OnCustomUseClick", 3},
                             {"OnReadyClick", 6},    {"OnRestartClick", 0.3}, {"OnQuitClick", 0.3}};
    app.controlFieldHandler = "OnCustomEdit";
    app.shortControls = {"2", "3", "1+1", "4", "2+0", "1/2+0"};
    return app;
}

}  // namespace tw
