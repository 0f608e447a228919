// What a text field may hold: valid UTF-8 without control characters, from
// whatever source. The table pins the replacement rule; the first-run case
// shows the rule holds on the way from a typed text to the store.
#include <gtest/gtest.h>

#include <string>

#include "backends/headless/headless_backend.h"
#include "driver/headless_host.h"
#include "driver/scenario.h"
#include "driver/scenario_runner.h"
#include "engine/text.h"
#include "game/prefs_keys.h"
#include "screens/screens.h"

namespace tw {
namespace {

const std::string kReplacement = "\xEF\xBF\xBD";

TEST(FieldText, IllFormedSequencesBecomeOneReplacementEachAndControlsGo) {
    struct Case {
        const char* name;
        std::string in;
        std::string out;
    };
    const std::string R = kReplacement;
    const Case cases[] = {
        {"plain", "Magnus", "Magnus"},
        {"valid multibyte kept", "zo\xC3\xAB \xE2\x99\x9E \xF0\x9F\x98\x80",
         "zo\xC3\xAB \xE2\x99\x9E \xF0\x9F\x98\x80"},
        {"the reported paste", "\xFF\xFE\xC3\x28", R + R + R + "("},
        {"lone continuation",
         "a\x80"
         "b",
         "a" + R + "b"},
        {"truncated at the end", "x\xE2\x99", "x" + R},
        {"truncated four-byte, then ascii", "\xF0\x9F\x98z", R + "z"},
        {"overlong slash", "\xC0\xAF", R + R},
        {"overlong three-byte", "\xE0\x80\xAF", R + R + R},
        {"surrogate", "\xED\xA0\x80q", R + R + R + "q"},
        {"above U+10FFFF", "\xF4\x90\x80\x80", R + R + R + R},
        {"NUL inside", std::string("An\0na", 5), "Anna"},
        {"C0 controls, DEL", "a\tb\nc\rd\x1B[31me\x7F", "abcd[31me"},
        {"C1 controls",
         "a\xC2\x85"
         "b\xC2\x9B"
         "c\xC2\xA0"
         "d",
         "abc\xC2\xA0"
         "d"},
        {"only controls", std::string("\0\x01\x1F", 3), ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(cleanFieldText(c.in), c.out) << c.name;
        EXPECT_EQ(cleanFieldText(c.out), c.out) << c.name << ": cleaning twice changes nothing";
        EXPECT_EQ(cleanFieldText(std::string(c.in)), c.out) << c.name << ": handed over";
    }
}

TEST(FieldText, AMegabyteGoesThroughWhole) {
    std::string big;
    for (int i = 0; i < 200000; ++i) big += "ab\xC3\xA9\xFF";  // 1 MB, one bad byte in five
    const std::string clean = cleanFieldText(big);
    EXPECT_EQ(codePointCount(clean), 200000u * 4);
}

// Bytes a paste or a script hands the first-run prompt reach neither the field
// nor the store as they came.
TEST(FieldText, TheFirstRunPromptStoresOnlyCleanText) {
    HeadlessBackend backend(HeadlessOptions{registerAllScreens, {}, {}, kLaunchScreen});
    std::string failures;
    HeadlessHost host(backend);
    ScenarioRunner runner(host, {[&](const std::string& line) { failures += line + "\n"; }, {}});
    const std::string script = std::string("launch\nwait 6.5\n") +
                               "type PreloadScript.editText \"\xFF\xFE\xC3\x28 an" + std::string("\0", 1) +
                               "na\x1B\"\nframe\n" +
                               "tap PreloadScript.onNextBtnNameClick\nwait 0.5\nexpect screen MainMenu\n";
    ScenarioTally tally = runner.run(parseScenario(script, "first-run"));
    EXPECT_EQ(tally.failed, 0) << failures;
    EXPECT_EQ(backend.prefs().getString("PlayerName"), kReplacement + kReplacement + kReplacement + "( ANNA");
}

}  // namespace
}  // namespace tw
