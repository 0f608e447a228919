// The layout and the damage regions on their own, with no renderer: boxes
// composed through scales and turns, the looks a button's state hands down,
// and which boxes a change redraws.
#include <gtest/gtest.h>

#include "backends/render/damage_regions.h"
#include "backends/render/scene_layout.h"

namespace tw {
namespace {

// One screen for the layout and damage tests. The pointers are set by the builder when the screen
// loads and point at objects the engine owns, so they hold only while that screen stays loaded.
// The builder also captures this, so a Scene has to stay where it was made.
struct Scene {
    Engine engine{Services{}};
    Object* half = nullptr;
    Object* player = nullptr;
    Object* digits = nullptr;
    Object* shrunk = nullptr;
    Scene() {
        engine.registerScreen("S", [this](Engine&, Object& screen) {
            half = &screen.addChild("Half");
            // Rectangles are x, y, width and height as fractions of the parent: in a 200 x 400
            // window this is the top 200 x 200.
            half->rect = {0, 0, 1, 0.5f};
            half->turned = true;
            player = &half->addChild("Player");
            player->rect = {0, 0, 0.5f, 1};
            player->image = Image{Color{10, 20, 30, 255}, "", 0};
            player->button = Button{};
            // Only the live look is given, its second colour being the ink. With no idle look, a
            // button that cannot be pressed has to fade instead.
            player->button->live = Button::Look{Color{200, 150, 50, 255}, Color{0, 0, 0, 255}};
            digits = &player->addChild("Digits");
            digits->rect = {0, 0.5f, 1, 0.5f};
            digits->label = Label{"12", Color{255, 255, 255, 255}, 0.5f, Align::Center, false};
            shrunk = &screen.addChild("Shrunk");
            shrunk->rect = {0, 0.5f, 1, 0.5f};
            shrunk->setScale(0.5f);
            shrunk->image = Image{};
        });
        engine.loadScreenNow("S");
    }
    // Gives null when the object has no item in the layout. The result points into the vector, so
    // it is void once that vector is assigned a new layout.
    const DrawItem* item(const std::vector<DrawItem>& items, const Object* o) {
        for (const DrawItem& i : items)
            if (i.id == o->id()) return &i;
        return nullptr;
    }
};

TEST(SceneLayout, BoxesLooksAndHitsFollowTurnsScalesAndStates) {
    Scene s;
    std::vector<DrawItem> items = layoutScene(s.engine, 200, 400, DrawState{});
    struct Row {
        const Object* object;
        SDL_Rect box;
        bool turned;
        const char* what;
    };
    // Worked through: unturned, the player is {0, 0, 100, 200} in a 200 x 200 half, and the half
    // turn moves x to 200 - 0 - 100 = 100. The digits, at {0, 100, 100, 100}, move to x 100 and y
    // 200 - 100 - 100 = 0. The shrunk box {0, 200, 200, 200} keeps its centre (100, 300) and
    // halves its sides, which gives {50, 250, 100, 100}.
    const Row rows[] = {
        {s.player, {100, 0, 100, 200}, true, "a turned half mirrors its left child to the right"},
        {s.digits, {100, 0, 100, 100}, true, "and its lower part to the top"},
        {s.shrunk, {50, 250, 100, 100}, false, "a scale shrinks about the centre"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        const DrawItem* i = s.item(items, r.object);
        ASSERT_NE(i, nullptr);
        EXPECT_EQ(i->box.x, r.box.x);
        EXPECT_EQ(i->box.y, r.box.y);
        EXPECT_EQ(i->box.w, r.box.w);
        EXPECT_EQ(i->box.h, r.box.h);
        EXPECT_EQ(i->turned, r.turned);
    }
    const DrawItem* digits = s.item(items, s.digits);
    ASSERT_TRUE(digits->ink.has_value()) << "a live button's ink reaches its labels";
    EXPECT_EQ(*digits->ink, (Color{0, 0, 0, 255}));
    EXPECT_EQ(hitTest(items, 150, 50), s.player->id()) << "the digits hand the hit to their button";
    // This is where the player would be without the turn; the half has nothing of its own to hit
    // there, so the answer is 0.
    EXPECT_EQ(hitTest(items, 50, 50), 0u);

    s.player->button->interactable = false;  // no idle look: faded
    // Assigning the new layout ends the use of the digits pointer above, so the checks below look
    // the items up again.
    items = layoutScene(s.engine, 200, 400, DrawState{});
    EXPECT_LT(s.item(items, s.player)->opacity, 1.0f);
    EXPECT_FALSE(s.item(items, s.digits)->ink.has_value());
}

TEST(DamageRegions, OnlyTheBoxesOfWhatChangedAppearedOrWent) {
    Scene s;
    std::vector<DrawItem> before = layoutScene(s.engine, 200, 400, DrawState{});
    // Stands for what is on screen, keyed by object. The test never updates it, so each comparison
    // below is against the first layout and not the one just before.
    std::unordered_map<ObjectId, DrawItem> drawn;
    for (const DrawItem& i : before) drawn[i.id] = i;
    EXPECT_TRUE(damageRegions(layoutScene(s.engine, 200, 400, DrawState{}), drawn, 200, 400).empty());

    s.digits->label->text = "11";
    std::vector<SDL_Rect> regions = damageRegions(layoutScene(s.engine, 200, 400, DrawState{}), drawn, 200, 400);
    ASSERT_EQ(regions.size(), 1u);
    EXPECT_EQ(regions[0].x, 100);
    EXPECT_EQ(regions[0].h, 100) << "the digits' box only";

    // Puts back the text that drawn holds, so the digits count as unchanged and only the hidden
    // object is left to report.
    s.digits->label->text = "12";
    s.shrunk->setActive(false);
    regions = damageRegions(layoutScene(s.engine, 200, 400, DrawState{}), drawn, 200, 400);
    ASSERT_EQ(regions.size(), 1u);
    EXPECT_EQ(regions[0].y, 250) << "a hidden object's old box";
}

// Cuts fall between code points, never inside one, and say when they cut.
TEST(SceneLayout, CodePointCutsKeepWholeCharacters) {
    struct Case {
        std::string text;
        std::size_t n;
        std::string head, tail;
        bool cut;
    };
    const std::string e = "\xC3\xA9", alef = "\xD7\x90", face = "\xF0\x9F\x98\x80";
    // Head and tail share one cut flag because both lose something exactly when the text has more
    // than n code points. In the mixed row, 4 code points take 2 + 1 + 2 + 4 = 9 bytes, and n = 2
    // gives a head of 3 bytes and a tail of 6.
    const Case cases[] = {
        {"", 3, "", "", false},
        {"abc", 3, "abc", "abc", false},
        {"abcd", 3, "abc", "bcd", true},
        {e + "a" + alef + face, 2, e + "a", alef + face, true},
        {face + face + face, 1, face, face, true},
        {face, 0, "", "", true},
    };
    for (const Case& c : cases) {
        bool headCut = false, tailCut = false;
        EXPECT_EQ(leadingCodePoints(c.text, c.n, headCut), c.head) << c.text << " / " << c.n;
        EXPECT_EQ(trailingCodePoints(c.text, c.n, tailCut), c.tail) << c.text << " / " << c.n;
        EXPECT_EQ(headCut, c.cut) << c.text;
        EXPECT_EQ(tailCut, c.cut) << c.text;
    }
}

// A megabyte of text in a label or a field reaches the renderer as no more
// than its box can show: the label's start, the field's end.
TEST(SceneLayout, LongTextsReachTheRendererAsWhatTheirBoxCanShow) {
    Scene s;
    Object* field = nullptr;
    Engine engine{Services{}};
    engine.registerScreen("S", [&](Engine&, Object& screen) {
        Object& label = screen.addChild("Label");
        label.rect = {0, 0, 1, 0.5f};
        // The END and START marks sit at the ends that must not show, so either one turning up
        // below means the wrong part was kept.
        label.label = Label{std::string(1 << 20, 'n') + "END", Color{255, 255, 255, 255}, 0.5f, Align::Left, false};
        field = &screen.addChild("Field");
        field->rect = {0, 0.5f, 1, 0.5f};
        field->inputField = InputField{"START" + std::string(1 << 20, 'n'), "Name", 0, {}};
    });
    engine.loadScreenNow("S");
    DrawState state;
    // The builder sets field during the load, so its id can be read only after loadScreenNow.
    state.focused = field->id();
    state.composition = "ab";
    std::vector<DrawItem> items = layoutScene(engine, 200, 80, state);
    ASSERT_EQ(items.size(), 2u);
    // For a box 200 pixels wide, 201 characters are kept: one for each pixel and one more. The
    // field keeps as many, with the composition counted in: 199 + 2.
    EXPECT_EQ(items[0].text, std::string(201, 'n'));
    EXPECT_EQ(items[1].fieldText, std::string(199, 'n') + "ab") << "the end, with the composition";
    EXPECT_FALSE(items[1].placeholder);

    // What lies beyond the box changes no pixel, so it damages nothing.
    const std::uint64_t label = items[0].digest, before = items[1].digest;
    // Changes only the S of START, a megabyte before the part that shows, so the digest must stay
    // the same.
    field->inputField->text = "X" + field->inputField->text.substr(1);
    std::vector<DrawItem> again = layoutScene(engine, 200, 80, state);
    EXPECT_EQ(again[0].digest, label);
    EXPECT_EQ(again[1].digest, before);
    field->inputField->text.clear();
    state.composition.clear();
    again = layoutScene(engine, 200, 80, state);
    // With neither text nor composition left, the placeholder shows even though the field is still
    // focused.
    EXPECT_TRUE(again[1].placeholder);
    EXPECT_EQ(again[1].fieldText, "Name");
}

}  // namespace
}  // namespace tw
