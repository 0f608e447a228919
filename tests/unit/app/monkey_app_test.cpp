// Which taps quit the app now: the window monkey never makes one (the window
// cannot relaunch), and must still answer every other question, or its runs
// never leave a game through Yes.
#include <gtest/gtest.h>

#include <string>

#include "app/monkey_app.h"
#include "engine/engine.h"
#include "engine/memory_store.h"
#include "game/prefs_keys.h"

namespace tw {
namespace {

TEST(MonkeyApp, OnlyTheQuitQuestionsYesQuits) {
    struct Case {
        const char* handler;
        int question;  // the confirmation preference: 1 quit, 2 main menu, 3 restart
        bool quits;
    };
    const Case cases[] = {
        {"manager_mainMenu.confirmationYesClick", 0, true},
        {"manager_mainMenu.confirmationYesClick", 2, true},
        {"samemanager.confirmationYesClick", 1, true},
        {"samemanager.confirmationYesClick", 2, false},
        {"eachmanager.confirmationYesClick", 3, false},
        {"eachmanager.confirmationYesClick", 1, true},
        {"tournamentmanager.confirmationYesClick", 2, false},
        {"tournamentmanager.confirmationYesClick", 3, false},
        {"tournamentmanager.confirmationYesClick", 1, true},
        {"historymanager.confirmationYesClick", 1, false},  // deletes a game
        {"tournamentmanager.OnQuitClick", 1, false},        // asks first
        {"manager_mainMenu.confirmationNoClick", 1, false},
    };
    MemoryPreferenceStore prefs;
    Services services;
    services.prefs = &prefs;
    Engine engine(services);
    const MonkeyApp app = monkeyApp();
    ASSERT_TRUE(app.quitsApp);
    for (const Case& c : cases) {
        prefs.setInt(keys::confirmation, c.question);
        EXPECT_EQ(app.quitsApp(engine, c.handler), c.quits) << c.handler << " with question " << c.question;
    }
}

}  // namespace
}  // namespace tw
