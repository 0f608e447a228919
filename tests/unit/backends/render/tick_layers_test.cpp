// Which label gets a layer over the target, and where each damaged region
// is painted, frame by frame as the browser's canvas window asks.
#include <gtest/gtest.h>

#include "backends/render/damage_regions.h"
#include "backends/render/tick_layers.h"

namespace tw {
namespace {

// SDL_Rect is a plain C struct with no comparison of its own. Argument-dependent lookup from
// inside gtest would not find this operator, so the tests compare rectangles within EXPECT_TRUE.
bool operator==(const SDL_Rect& a, const SDL_Rect& b) { return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h; }

// Keeps what must last from one frame to the next: the layers, the items drawn last time by id,
// and whether the next frame repaints everything. The first frame always does.
struct Screen {
    Engine engine{Services{}};
    Object* screen = nullptr;
    Object* clock = nullptr;
    Object* other = nullptr;
    Object* panel = nullptr;
    TickLayers layers;
    std::unordered_map<ObjectId, DrawItem> drawn;
    bool whole = true;

    Screen() {
        // The builder stores pointers to the objects it makes, so they are usable once the screen
        // has been loaded below. It captures this, so the Screen must not be moved.
        engine.registerScreen("S", [this](Engine&, Object& top) {
            screen = &top;
            top.image = Image{Color{0, 0, 0, 255}, "", 0};
            clock = &top.addChild("Clock");
            clock->rect = {0, 0.5f, 1, 0.25f};
            clock->label = Label{"5:00", Color{255, 255, 255, 255}, 0.5f, Align::Center, false};
            other = &top.addChild("Other");
            other->rect = {0, 0, 1, 0.25f};
            other->label = Label{"5:00", Color{255, 255, 255, 255}, 0.5f, Align::Center, false};
        });
        engine.loadScreenNow("S");
    }
    // One frame: laid out at 100 x 400, its damage planned, then drawn.
    TickLayers::Plan frame() {
        std::vector<DrawItem> items = layoutScene(engine, 100, 400, DrawState{});
        std::vector<SDL_Rect> regions;
        if (whole) regions.push_back(SDL_Rect{0, 0, 100, 400});
        else regions = damageRegions(items, drawn, 100, 400);
        // Planning compares the new items with those of the frame before, so it has to come before
        // the map is refilled. Clearing the map first drops objects that are gone.
        TickLayers::Plan plan = layers.plan(items, drawn, regions, whole);
        whole = false;
        drawn.clear();
        for (const DrawItem& i : items) drawn[i.id] = i;
        return plan;
    }
    // Changes the text and leaves the rectangle alone, so the box stays put. The object must
    // already have a label.
    void tick(Object* label, const char* text) { label->label->text = text; }
};

// The clock's box in pixels: on a 100 by 400 target, 0.5 of the height is y 200 and 0.25 is 100
// high.
const SDL_Rect kClock{0, 200, 100, 100};

TEST(TickLayers, AClockTickingInPlaceIsPaintedOnItsLayerOnly) {
    Screen s;
    s.frame();
    s.tick(s.clock, "4:59");
    TickLayers::Plan first = s.frame();
    ASSERT_EQ(first.paints.size(), 1u);
    // Slot -1 stands for the target itself; other values index the layer slots.
    EXPECT_EQ(first.paints[0].slot, -1) << "one change is not yet a layer";

    s.tick(s.clock, "4:58");
    TickLayers::Plan second = s.frame();
    ASSERT_EQ(second.changedSlots.size(), 1u);
    const int slot = second.changedSlots[0];
    EXPECT_EQ(s.layers.slots()[slot].id, s.clock->id());
    EXPECT_TRUE(s.layers.slots()[slot].box == kClock);
    ASSERT_EQ(second.paints.size(), 1u);
    EXPECT_EQ(second.paints[0].slot, slot);
    EXPECT_TRUE(second.paints[0].rect == kClock);

    s.tick(s.clock, "4:57");
    TickLayers::Plan third = s.frame();
    // The layer keeps its slot and box, so the slot is not reported again although its content is
    // repainted.
    EXPECT_TRUE(third.changedSlots.empty());
    ASSERT_EQ(third.paints.size(), 1u);
    EXPECT_EQ(third.paints[0].slot, slot) << "the target is left alone";
    EXPECT_TRUE(s.frame().paints.empty()) << "nothing changed";
}

TEST(TickLayers, WhatCoversALayerIsPaintedOnItTooAndALayerGoesWithItsBox) {
    Screen s;
    s.frame();
    s.tick(s.clock, "4:59");
    s.frame();
    s.tick(s.clock, "4:58");
    // Two ticks in a row earn the clock its layer; at() throws if none was given.
    const int slot = s.frame().changedSlots.at(0);

    // A panel over half the screen, the clock's box among it.
    s.panel = &s.screen->addChild("Panel");
    s.panel->rect = {0, 0.25f, 1, 0.75f};
    s.panel->image = Image{Color{40, 40, 40, 255}, "", 0};
    TickLayers::Plan covered = s.frame();
    // The panel damages y 100 to 400. That region goes to the target, and the part crossing the
    // clock's box, y 200 to 300, is painted on the layer as well.
    ASSERT_EQ(covered.paints.size(), 2u);
    EXPECT_EQ(covered.paints[0].slot, -1);
    EXPECT_TRUE(covered.paints[0].rect == (SDL_Rect{0, 100, 100, 300}));
    EXPECT_EQ(covered.paints[1].slot, slot);
    EXPECT_TRUE(covered.paints[1].rect == kClock);

    // The clock moves: its layer is hidden and the target painted where it was.
    s.clock->rect = {0, 0.25f, 1, 0.25f};
    TickLayers::Plan moved = s.frame();
    EXPECT_EQ(moved.changedSlots, std::vector<int>{slot});
    // Id 0 marks a slot that holds no label. The slot is still listed as changed, because its
    // layer has to disappear.
    EXPECT_EQ(s.layers.slots()[slot].id, 0u);
    bool repainted = false;
    for (const TickLayers::Paint& p : moved.paints) {
        EXPECT_EQ(p.slot, -1);
        // Accepts any region spanning rows 200 to 300, so the old box may be painted alone or as
        // part of a larger region.
        repainted = repainted || (p.rect.y <= 200 && p.rect.y + p.rect.h >= 300);
    }
    EXPECT_TRUE(repainted) << "the old box painted on the target";

    // A whole repaint takes every layer away.
    s.tick(s.other, "4:59");
    s.frame();
    s.tick(s.other, "4:58");
    const int otherSlot = s.frame().changedSlots.at(0);
    // No object changes before this frame, so the full repaint alone is what removes the layer.
    s.whole = true;
    TickLayers::Plan whole = s.frame();
    EXPECT_EQ(whole.changedSlots, std::vector<int>{otherSlot});
    EXPECT_EQ(s.layers.slots()[otherSlot].id, 0u);
}

}  // namespace
}  // namespace tw
