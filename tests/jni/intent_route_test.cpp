// The Android route of a share, driven by the real shareApp over JniBridge
// against stand-in Android classes that record every call.
#include <gtest/gtest.h>

#include "screens/build_settings.h"
#include "share_rig.h"

namespace tw::test {
namespace {

const std::string kMessage = std::string("\nDownload the app 'Tockwise' on play store at \n") + config::storePageLink;

std::vector<std::string> expectedRoute(const std::string& path) {
    const std::string uri = "Uri(file://" + path + ")";
    return {
        "Intent #1",
        "setAction #1 android.intent.action.SEND",
        "parse file://" + path,
        "putExtra #1 android.intent.extra.STREAM = " + uri,
        "setType #1 image/png",
        "putExtra #1 android.intent.extra.SUBJECT = \"Tockwise App\"",
        "putExtra #1 android.intent.extra.TEXT = \"" + kMessage + "\"",
        "current",
        "createChooser Intent#1(android.intent.action.SEND) Share your high score",
        "Intent #2",
        "startActivity Intent#2(android.intent.action.CHOOSER)",
    };
}

TEST(IntentRoute, RunsEveryStepInOrderHalfASecondAfterTheShareSheet) {
    ShareRig rig;
    ASSERT_EQ(rig.picturePath().rfind("/tmp/", 0), 0u) << "the URI needs an absolute path";
    rig.showPanel();
    rig.run(0.45);
    EXPECT_EQ(rig.sheet.sent, 1);
    EXPECT_TRUE(javaCalls().empty()) << "the intent route waits 0.5 s";
    rig.run(0.1);
    EXPECT_EQ(javaCalls(), expectedRoute(rig.picturePath()));
    EXPECT_NE(javaCalls().at(2).find("file:///tmp/"), std::string::npos) << "three slashes";
    EXPECT_EQ(rig.bridge.heldCount(), 0u) << "every handle of the route is released";

    // It now waits for focus; a focus change hides the panel 0.1 s later.
    EXPECT_EQ(rig.runningSequences(), 1u);
    EXPECT_TRUE(rig.share->isProcessing);
    rig.focus(false);
    rig.focus(true);
    rig.run(0.15);
    EXPECT_FALSE(rig.panel->activeSelf());
    EXPECT_FALSE(rig.share->isProcessing);
    EXPECT_EQ(rig.runningSequences(), 0u);
    EXPECT_EQ(jvmOutput().find("WARNING"), std::string::npos) << jvmOutput();
}

// A stand-in that throws at a step ends the share there: nothing after it
// runs, the exception is logged and cleared, and the app goes on.
TEST(IntentRoute, AThrowingStepEndsTheShareAtThatStep) {
    struct Case {
        const char* failAt;
        std::size_t callsMade;  // calls recorded up to and including the throwing one
    };
    const Case cases[] = {{"setAction", 2}, {"parse", 3},         {"putExtra", 4},      {"setType", 5},
                          {"current", 8},   {"createChooser", 9}, {"startActivity", 11}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.failAt);
        ShareRig rig;
        failJavaCallAt(c.failAt);
        rig.showPanel();
        rig.run(0.6);
        const std::vector<std::string> full = expectedRoute(rig.picturePath());
        EXPECT_EQ(javaCalls(), std::vector<std::string>(full.begin(), full.begin() + c.callsMade));
        EXPECT_TRUE(rig.log.has(std::string("java.lang.IllegalStateException: stand-in refused ") + c.failAt));
        EXPECT_FALSE(testEnv().ExceptionCheck());
        EXPECT_EQ(rig.runningSequences(), 0u) << "the share no longer waits for focus";
        EXPECT_TRUE(rig.share->isProcessing);
        EXPECT_EQ(rig.bridge.heldCount(), 0u);

        // The app runs on: the next focus change still hides the panel.
        rig.focus(true);
        rig.run(0.15);
        EXPECT_FALSE(rig.panel->activeSelf());
        EXPECT_TRUE(rig.share->isFocus);
    }
    EXPECT_EQ(jvmOutput().find("WARNING"), std::string::npos) << jvmOutput();
}

}  // namespace
}  // namespace tw::test
