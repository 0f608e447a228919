// JniBridge against the test JVM: failures are logged, cleared and reported
// as 0 / nullopt / false; strings keep every character across the boundary.
#include <gtest/gtest.h>

#include "backends/jni/jni_bridge.h"
#include "backends/jni/jni_strings.h"
#include "share_rig.h"
#include "test_jvm.h"

namespace tw::test {
namespace {

// Each test gets its own log and bridge, while the JVM and its record of calls are shared by the
// whole process, so SetUp empties that record. The log is declared before the bridge that writes
// to it, and so outlives it.
class Bridge : public ::testing::Test {
protected:
    void SetUp() override { clearJavaCalls(); }
    RecordingLog log;
    JniBridge bridge{testJvm(), log, JniBridge::staticActivity("tockwise.test.HostActivity", "current")};
};

TEST_F(Bridge, AMissingClassOrMemberFailsCleanlyAndTheBridgeGoesOn) {
    EXPECT_EQ(bridge.findClass("android.content.NoSuchThing"), 0u);
    EXPECT_TRUE(log.has("class android.content.NoSuchThing failed: java.lang.NoClassDefFoundError"));
    EXPECT_FALSE(testEnv().ExceptionCheck());

    JavaBridge::Ref intentClass = bridge.findClass("android.content.Intent");
    ASSERT_NE(intentClass, 0u);
    JavaBridge::Ref intent = bridge.newObject(intentClass);
    ASSERT_NE(intent, 0u);

    EXPECT_EQ(bridge.getStaticString(intentClass, "NO_SUCH_FIELD"), std::nullopt);
    EXPECT_TRUE(log.has("NoSuchFieldError"));
    EXPECT_EQ(bridge.callObject(intent, "noSuchMethod", "(Ljava/lang/String;)Landroid/content/Intent;", {"x"}), 0u);
    // A JNI lookup matches the result type too: setType returns an Intent, so a signature ending
    // in V finds no method.
    EXPECT_FALSE(bridge.callVoid(intent, "setType", "(Ljava/lang/String;)V", {"x"})) << "wrong result type";
    EXPECT_TRUE(log.has("NoSuchMethodError"));
    EXPECT_FALSE(testEnv().ExceptionCheck());

    // The handles obtained before the failures must still work; an exception left pending would
    // spoil these calls.
    EXPECT_EQ(bridge.getStaticString(intentClass, "ACTION_SEND"), "android.intent.action.SEND");
    EXPECT_NE(bridge.callObject(intent, "setType", "(Ljava/lang/String;)Landroid/content/Intent;", {"image/png"}),
              0u);
    EXPECT_EQ(javaCalls().back(), "setType #1 image/png");
    EXPECT_EQ(jvmOutput().find("WARNING"), std::string::npos) << jvmOutput();
}

TEST_F(Bridge, StringsKeepNulAccentsAndCharactersBeyondTheBmp) {
    // The length is given because a plain C string would end at the NUL: 3 + 1 + 1 + 2 + 1 + 4 =
    // 12 bytes.
    const std::string sample("nul\0 \xC3\xA9 \xF0\x9F\x98\x80", 12);
    JavaBridge::Ref calls = bridge.findClass("tockwise.test.Calls");
    EXPECT_EQ(bridge.getStaticString(calls, "sample"), sample);

    JavaBridge::Ref uri = bridge.findClass("android.net.Uri");
    ASSERT_NE(bridge.callStaticObject(uri, "parse", "(Ljava/lang/String;)Landroid/net/Uri;", {sample}), 0u);
    EXPECT_EQ(javaCalls().back(), "parse " + sample);
}

TEST_F(Bridge, HandlesLiveUntilReleased) {
    JavaBridge::Ref cls = bridge.findClass("android.content.Intent");
    JavaBridge::Ref activity = bridge.hostActivity();
    ASSERT_NE(activity, 0u);
    EXPECT_EQ(bridge.heldCount(), 2u);
    bridge.release(cls);
    // Releasing a handle twice must not touch another one: the count goes from 2 to 1 and stays
    // there, with the activity still held.
    bridge.release(cls);
    EXPECT_EQ(bridge.heldCount(), 1u);
    JniBridge unconfigured(testJvm(), log, nullptr);
    EXPECT_EQ(unconfigured.hostActivity(), 0u);
    EXPECT_TRUE(log.has("no host activity"));
}

TEST(JniStrings, BadInputBecomesReplacementCharacters) {
    // The literal is split because b is a hex digit and would join the escape before it. The final
    // C3 lacks its continuation byte.
    EXPECT_EQ(utf16FromUtf8("a\xFF"
                            "b\xC3"),
              u"a\uFFFDb\uFFFD");
    EXPECT_EQ(utf16FromUtf8("\xED\xA0\x80"), u"\uFFFD\uFFFD\uFFFD") << "an encoded surrogate is not a character";
    // A high surrogate without its low half becomes U+FFFD, and the x after it is kept.
    EXPECT_EQ(utf8FromUtf16(std::u16string(1, char16_t(0xD83D)) + u"x"), "\xEF\xBF\xBDx");
}

}  // namespace
}  // namespace tw::test
