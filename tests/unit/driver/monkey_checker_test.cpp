// The monkey's checker reads only what the app hands it: a component it is
// told about is checked by the members it is told, one it is not told about
// is not read at all.
#include <gtest/gtest.h>

#include <string>

#include "driver/monkey_replay.h"

namespace tw {
namespace {

// A two-clock controller with both clocks running and a malformed figure.
class BrokenClocks : public Component {
public:
    std::string_view className() const override { return "brokenclocks"; }
    void describe(Inspector& ins) override {
        ins.field("go", go);
        ins.field("left", left);
        ins.field("right", right);
        ins.field("halt", halt);
        ins.ref("figure", figure);
    }
    bool go = true, left = true, right = true, halt = false;
    Object* figure = nullptr;
};

MonkeyOptions optionsFor(MonkeyApp app) {
    MonkeyOptions options;
    options.registerScreens = [](Engine& engine) {
        engine.registerScreen("Broken", [](Engine&, Object& screen) {
            BrokenClocks& c = screen.addComponent<BrokenClocks>();
            Object& figure = screen.addChild("figure");
            figure.label.emplace();
            figure.label->text = "1:2";
            c.figure = &figure;
        });
    };
    options.launchScreen = "Broken";
    options.app = std::move(app);
    return options;
}

std::string firstViolation(const MonkeyOptions& options) {
    MonkeyReplay replay(options);
    for (const char* line : {"launch", "frame 2"}) EXPECT_TRUE(replay.execute(line)) << replay.refused();
    return replay.violation() ? replay.violation()->invariant + ": " + replay.violation()->detail : "";
}

TEST(MonkeyChecker, ChecksTheComponentsAndMembersItIsHandedOnly) {
    MonkeyApp told;
    told.twoClockGame = {{"brokenclocks"}, "go", "left", "right", "halt", {}};
    EXPECT_EQ(firstViolation(optionsFor(told)), "both clocks running: brokenclocks: white and black both run");

    MonkeyApp paused = told;
    paused.twoClockGame.paused = "go";  // started and "paused": the clocks stand
    EXPECT_EQ(firstViolation(optionsFor(paused)), "");

    MonkeyApp figures = told;
    figures.twoClockGame.started = "nothing";
    figures.twoClockGame.figureLabels = {"figure"};
    EXPECT_EQ(firstViolation(optionsFor(figures)), "malformed figure: brokenclocks.figure shows \"1:2\"");

    EXPECT_EQ(firstViolation(optionsFor(MonkeyApp{})), "");
}

}  // namespace
}  // namespace tw
