/*
 * Builds a screen that exercises the window's basics and shows the outcome as coloured squares.
 * build() lays out the labels, buttons, field, pictures and squares, adds one WindowTest
 * component, then stores the objects in its pointers and binds the controls to its handlers by
 * name. The click handlers only count; update() turns the counts, the field's text and the Escape
 * key into labels and square colours. Since update() uses those pointers unchecked, build() must
 * have set them all before the first frame runs. Each update also books the next wake-up, which
 * keeps the countdown moving without input.
 */
#include "app/window_test_screen.h"

#include <cmath>
#include <cstdio>

#include "engine/component.h"
#include "screens/look.h"

namespace tw {

namespace {

// Counts down like the game clock does (a float less the frame time) and
// asks for a frame only when the shown second changes.
class WindowTest : public Component {
public:
    std::string_view className() const override { return "windowtest"; }
    Object* clock = nullptr;
    Object* taps = nullptr;
    Object* presses = nullptr;
    Object* echo = nullptr;
    Object* keys = nullptr;
    Object* field = nullptr;
    // Status squares a window test reads from the screen's pixels.
    Object* tapSeen = nullptr;
    Object* pressSeen = nullptr;
    Object* textSeen = nullptr;
    Object* escapeSeen = nullptr;
    Object* disabledUntouched = nullptr;
    float time = 1800;
    int tapCount = 0, pressCount = 0, disabledCount = 0;
    // Latches once Escape has been seen held, so its square stays lit after release, while the
    // "escape held" label follows the key's present state.
    bool escapeWasHeld = false;

    void describe(Inspector& ins) override {
        ins.ref("clock", clock);
        ins.ref("taps", taps);
        ins.ref("presses", presses);
        ins.ref("echo", echo);
        ins.ref("keys", keys);
        ins.ref("field", field);
        ins.handler("OnTapClick", [this] { ++tapCount; });
        ins.handler("OnPressClick", [this] { ++pressCount; });
        ins.handler("OnDisabledClick", [this] { ++disabledCount; });
        // The echo is copied only when an edit arrives, whereas the text square reads the field
        // directly, so the two check different paths.
        ins.handler("OnEdit", [this] { echo->label->text = field->inputField->text; });
        ins.field("time", time);
        ins.field("taps", tapCount);
        ins.field("presses", pressCount);
    }
    static void show(Object* square, bool seen) { square->image->color = seen ? look::kGood : look::kButton; }
    void update() override {
        time -= engine().deltaTime();
        // Truncation drops the fraction: 1799.98 gives t = 1799 and shows "29:59", so the opening
        // "30:00" is replaced as soon as a little time has passed.
        int t = static_cast<int>(time);
        char buf[32];
        std::snprintf(buf, sizeof buf, "%02d:%02d", t / 60, t % 60);
        clock->label->text = buf;
        taps->label->text = "taps " + std::to_string(tapCount);
        presses->label->text = "presses " + std::to_string(pressCount);
        bool escape = services().keys && services().keys->isHeld("escape");
        escapeWasHeld = escapeWasHeld || escape;
        keys->label->text = escape ? "escape held" : "";
        // Exactly one is wanted: a tap delivered twice makes the count 2 and the square falls back
        // to the plain button colour.
        show(tapSeen, tapCount == 1);
        show(pressSeen, pressCount == 1);
        show(textSeen, field->inputField->text == "Anne");
        show(escapeSeen, escapeWasHeld);
        // Starts out good and turns to the danger colour if the disabled button ever delivers a
        // click; the count is never reset.
        disabledUntouched->image->color = disabledCount == 0 ? look::kGood : look::kDanger;
        // The fraction left is the time until the shown second ends: at 1799.25 the next wake is
        // 0.25 s away. On a whole second the fraction is 0, which would ask for a wake at the
        // present time, so a full second is used.
        double untilChange = time - std::floor(time);
        engine().wakeAt(engine().time() + (untilChange > 0 ? untilChange : 1.0));
    }
};

void build(Engine&, Object& screen) {
    look::panel(screen, "Background", look::rect(0, 0, 1, 1), look::kBackground);
    Object& top = look::panel(screen, "Top", look::rect(0, 0, 1, 0.5f), look::kBlackSide);
    top.turned = true;
    Object& clock = look::label(top, "Clock", look::rect(0.1f, 0.15f, 0.8f, 0.4f), "30:00", 0.8f, look::kAccent);
    clock.label->bold = true;
    look::label(top, "Caption", look::rect(0.05f, 0.62f, 0.6f, 0.12f), "far side", 0.6f, look::kTextMuted,
                Align::Left);
    Object& tap = look::button(top, "Tap", look::rect(0.55f, 0.78f, 0.4f, 0.16f), "Tap", look::kAccent);
    Object& taps = look::label(screen, "Taps", look::rect(0.05f, 0.52f, 0.4f, 0.05f), "taps 0", 0.7f);
    Object& press = look::button(screen, "Press", look::rect(0.05f, 0.58f, 0.4f, 0.1f), "Press");
    press.button->actOnPress = true;
    Object& presses = look::label(screen, "Presses", look::rect(0.55f, 0.52f, 0.4f, 0.05f), "presses 0", 0.7f);
    Object& field = look::inputField(screen, "Field", look::rect(0.05f, 0.7f, 0.9f, 0.07f), "Type a name");
    Object& echo = look::label(screen, "Echo", look::rect(0.05f, 0.77f, 0.9f, 0.03f), "", 0.8f, look::kText);
    Object& keys = look::label(screen, "Keys", look::rect(0.55f, 0.6f, 0.4f, 0.05f), "", 0.7f, look::kDanger);
    Object& disabled = look::button(screen, "Disabled", look::rect(0.55f, 0.64f, 0.4f, 0.05f), "Disabled");
    disabled.button->interactable = false;
    const char* names[] = {"pause", "play",     "settings", "restart",   "home",       "share",
                           "star",  "facebook", "twitter",  "moregames", "googleplus", "instagram",
                           "close", "logo",     "company",  "advert",    "wifi-off",   "no-such-picture"};
    int i = 0;
    for (const char* name : names) {
        // Nine pictures to a row: i = 9 starts the second row at x = 0.02, y = 0.92. The last name
        // has no entry in the picture table, which exercises the unknown-name case.
        float x = 0.02f + (i % 9) * 0.108f, y = 0.85f + (i / 9) * 0.07f;
        Object& icon = screen.addChild(std::string("Picture-") + name);
        icon.rect = look::rect(x, y, 0.09f, 0.06f);
        icon.image = Image{look::kText, name, 0};
        ++i;
    }
    // A square's place from left to right is its meaning, so this order must match the assignments
    // to the component below.
    Object* squares[5];
    for (int k = 0; k < 5; ++k)
        squares[k] = &look::panel(screen, "Status" + std::to_string(k),
                                  look::rect(0.05f + k * 0.19f, 0.8f, 0.14f, 0.04f), look::kButton);
    auto& c = screen.addComponent<WindowTest>();
    c.tapSeen = squares[0];
    c.pressSeen = squares[1];
    c.textSeen = squares[2];
    c.escapeSeen = squares[3];
    c.disabledUntouched = squares[4];
    // The names given to the bind calls must match the handler names registered in describe().
    bindClick(disabled, c, "OnDisabledClick");
    c.clock = &clock;
    c.taps = &taps;
    c.presses = &presses;
    c.echo = &echo;
    c.keys = &keys;
    c.field = &field;
    bindClick(tap, c, "OnTapClick");
    bindClick(press, c, "OnPressClick");
    bindEdit(field, c, "OnEdit");
}

}  // namespace

void registerWindowTestScreen(Engine& engine) { engine.registerScreen(kWindowTestScreen, build); }

}  // namespace tw
