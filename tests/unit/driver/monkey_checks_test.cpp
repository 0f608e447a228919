// The monkey's readings of shown figures and stored texts: a check that
// accepts a malformed figure hides the fault it is there to find.
#include <gtest/gtest.h>

#include <string>

#include "driver/monkey_checker.h"
#include "engine/component.h"
#include "engine/engine.h"

namespace tw {
namespace {

struct Case {
    std::string text;
    bool ok;
};

TEST(MonkeyChecks, Utf8) {
    const Case cases[] = {
        {"", true},
        {"Anna", true},
        {"\u05e9\u05dc\u05d5\u05dd", true},
        {"e\u0301", true},
        {"\U0001F44D", true},
        {std::string("a\0b", 3), true},
        {"\xff", false},
        {"\xc3", false},              // truncated
        {"\xc0\xaf", false},          // overlong '/'
        {"\xe0\x80\xaf", false},      // overlong, three bytes
        {"\xed\xa0\x80", false},      // a surrogate
        {"\xf4\x90\x80\x80", false},  // past U+10FFFF
        {"\x80", false},              // a lone continuation byte
        {"ab\xe2\x82", false},
    };
    for (const Case& c : cases) EXPECT_EQ(monkeyValidUtf8(c.text), c.ok) << '"' << c.text << '"';
}

TEST(MonkeyChecks, PlainFigure) {
    const Case cases[] = {{"0", true},    {"07", true},  {"-1", true},  {"123", true},  {"", false},   {"-", false},
                          {"1.5", false}, {" 1", false}, {"1-", false}, {"nan", false}, {"--1", false}};
    for (const Case& c : cases) EXPECT_EQ(monkeyPlainFigure(c.text), c.ok) << '"' << c.text << '"';
}

TEST(MonkeyChecks, ClockFigure) {
    const Case cases[] = {
        {"0.0", true},      {"9.9", true},     {"0:10", true},     {"59:59", true},    {"1:00:00", true},
        {"25:59:59", true}, {"10.0", false},   {"0.", false},      {".5", false},      {"1:5", false},
        {"1:60", false},    {"60:00", false},  {"1:00:60", false}, {"1:60:00", false}, {"", false},
        {"-0:01", false},   {"1:00:0", false}, {"a:bc", false},    {"0.05", false},
    };
    for (const Case& c : cases) EXPECT_EQ(monkeyClockFigure(c.text), c.ok) << '"' << c.text << '"';
}

struct Leaver : Component {
    std::string_view className() const override { return "leaver"; }
    std::function<void()> click;
    void describe(Inspector& ins) override {
        ins.handler("OnClick", [this] {
            if (click) click();
        });
    }
};

// An advert shown as the players leave a screen (a flag panel's Restart,
// Review or Menu) and the next screen loaded with it: the advert must still
// be the top of the scene with a button to close it, in every frame.
TEST(MonkeyChecks, AdvertShownAsTheScreenChangesStaysOnTop) {
    Engine engine{Services{}};
    ObjectId leave = 0, advert = 0;
    auto addButton = [](Object& parent, Leaver& owner, const char* name) -> Object& {
        Object& b = parent.addChild(name);
        b.button.emplace();
        bindClick(b, owner, "OnClick");
        return b;
    };
    engine.registerScreen("Game", [&](Engine& e, Object& screen) {
        Leaver& l = screen.addComponent<Leaver>();
        l.click = [&] {
            Object& overlay = e.addTopLevel("advert");
            e.markSurvive(overlay);
            Leaver& closer = overlay.addComponent<Leaver>();
            closer.click = [&e, &overlay] { e.destroy(overlay); };
            addButton(overlay, closer, "close");
            advert = overlay.id();
            e.suspendUnder(advert);
            e.loadScreen("Menu");
        };
        leave = addButton(screen, l, "menu").id();
    });
    engine.registerScreen("Menu", [&](Engine&, Object& screen) { screen.addChild("title"); });
    engine.loadScreenNow("Game");
    engine.frame(0.02f);
    const auto anyTap = [](Object&) { return true; };
    EXPECT_EQ(monkeyAdvertOnTop(engine, anyTap), "");
    engine.queueClick(leave);
    for (int i = 0; i < 3; ++i) {
        engine.frame(0.02f);
        ASSERT_TRUE(engine.suspended());
        EXPECT_EQ(monkeyAdvertOnTop(engine, anyTap), "") << "frame " << i;
    }
    // A button the pointer cannot reach does not count as a way out.
    EXPECT_NE(monkeyAdvertOnTop(engine, [](Object&) { return false; }), "");
    engine.queueClick(engine.find(advert)->children().front()->id());
    engine.frame(0.02f);
    engine.frame(0.02f);
    EXPECT_FALSE(engine.suspended());
    EXPECT_EQ(monkeyAdvertOnTop(engine, anyTap), "");
}

}  // namespace
}  // namespace tw
