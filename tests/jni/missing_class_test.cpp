// Runs with a class path that lacks android.net.Uri: the route stops when it
// looks the class up, the NoClassDefFoundError is logged and cleared.
#include <gtest/gtest.h>

#include "share_rig.h"

namespace tw::test {
namespace {

TEST(IntentRouteWithoutUri, StopsAtTheMissingClassAndTheAppRunsOn) {
    ShareRig rig;
    rig.showPanel();
    rig.run(0.6);
    EXPECT_EQ(javaCalls(), (std::vector<std::string>{"Intent #1", "setAction #1 android.intent.action.SEND"}));
    EXPECT_TRUE(rig.log.has("class android.net.Uri failed: java.lang.NoClassDefFoundError: android/net/Uri"));
    EXPECT_TRUE(rig.log.has("the intent route stopped at class android.net.Uri"));
    EXPECT_FALSE(testEnv().ExceptionCheck());
    EXPECT_EQ(rig.runningSequences(), 0u);
    EXPECT_EQ(rig.bridge.heldCount(), 0u);

    rig.focus(true);
    rig.run(0.15);
    EXPECT_FALSE(rig.panel->activeSelf());
    EXPECT_EQ(jvmOutput().find("WARNING"), std::string::npos) << jvmOutput();
}

}  // namespace
}  // namespace tw::test
