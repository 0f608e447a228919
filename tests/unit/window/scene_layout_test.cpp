// The layout and the damage regions on their own, with no renderer: boxes
// composed through scales and turns, the looks a button's state hands down,
// and which boxes a change redraws.
#include <gtest/gtest.h>

#include "platform/sdl/damage_regions.h"
#include "platform/sdl/scene_layout.h"

namespace tw {
namespace {

// A small screen whose objects belong to the engine; the raw pointers are set by the screen's
// builder and are good only while that screen stays loaded. The builder captures this, so a Scene
// must stay where it was constructed.
struct Scene {
    Engine engine{Services{}};
    Object* half = nullptr;
    Object* player = nullptr;
    Object* digits = nullptr;
    Object* shrunk = nullptr;
    Scene() {
        engine.registerScreen("S", [this](Engine&, Object& screen) {
            half = &screen.addChild("Half");
            half->rect = {0, 0, 1, 0.5f};
            half->turned = true;
            player = &half->addChild("Player");
            player->rect = {0, 0, 0.5f, 1};
            player->image = Image{Color{10, 20, 30, 255}, "", 0};
            player->button = Button{};
            // Only the live look is set, so the test can see what happens when the button leaves
            // that state; its second colour is the ink expected on Digits.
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
    // it dies when that vector is reassigned.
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
    // In a 200 by 400 window Half covers the top 200 by 200. Unturned, Player would sit at x 0, so
    // the turn puts it at 200 - 0 - 100 = 100; Digits goes from y 100 to 200 - 100 - 100 = 0.
    // Shrunk fills 0,200 to 200,400 and halves about 100,300, giving 50,250 with sides of 100.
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
    // This point is in Half but outside Player, and 0 means nothing was hit.
    EXPECT_EQ(hitTest(items, 50, 50), 0u);

    s.player->button->interactable = false;  // no idle look: faded
    // The new layout replaces the vector, so the digits pointer above must not be used again and
    // the items are looked up afresh.
    items = layoutScene(s.engine, 200, 400, DrawState{});
    EXPECT_LT(s.item(items, s.player)->opacity, 1.0f);
    EXPECT_FALSE(s.item(items, s.digits)->ink.has_value());
}

TEST(DamageRegions, OnlyTheBoxesOfWhatChangedAppearedOrWent) {
    Scene s;
    std::vector<DrawItem> before = layoutScene(s.engine, 200, 400, DrawState{});
    std::unordered_map<ObjectId, DrawItem> drawn;
    // The baseline each later layout is compared with; the test does not refresh it between steps.
    for (const DrawItem& i : before) drawn[i.id] = i;
    EXPECT_TRUE(damageRegions(layoutScene(s.engine, 200, 400, DrawState{}), drawn, 200, 400).empty());

    s.digits->label->text = "11";
    std::vector<SDL_Rect> regions = damageRegions(layoutScene(s.engine, 200, 400, DrawState{}), drawn, 200, 400);
    ASSERT_EQ(regions.size(), 1u);
    EXPECT_EQ(regions[0].x, 100);
    EXPECT_EQ(regions[0].h, 100) << "the digits' box only";

    // Putting the text back makes Digits match the baseline again, leaving the hidden object as
    // the only difference.
    s.digits->label->text = "12";
    s.shrunk->setActive(false);
    regions = damageRegions(layoutScene(s.engine, 200, 400, DrawState{}), drawn, 200, 400);
    ASSERT_EQ(regions.size(), 1u);
    EXPECT_EQ(regions[0].y, 250) << "a hidden object's old box";
}

}  // namespace
}  // namespace tw
