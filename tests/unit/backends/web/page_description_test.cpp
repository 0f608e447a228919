// What the web page is told of the scene (built natively: the page's import
// is this file's): the controls a tap reaches with their labels, the
// sentences for the live region said once, and the corner the page's own
// controls may take without covering a control or a text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "backends/web/accessibility_mirror.h"
#include "backends/web/control_spot.h"
#include "backends/web/mirror_import.h"

namespace {
// Builds small scenes in a real Engine, lays them out at a fixed size and checks what is derived
// from the draw items: the mirror's nodes, the JSON handed to the page and the place for the
// page's controls. Boxes go in as fractions of the screen and places come out in pixels. The JSON
// texts collect in this one list for the whole program, so a test that counts them clears it
// first.
std::vector<std::string> handedOver;
}  // namespace

extern "C" void tw_js_mirror(const char* json) { handedOver.emplace_back(json); }

namespace tw {
namespace {

// The expected pixels below follow from these: a height of 0.05 is 40 pixels, a width of 0.15 is
// 60.
constexpr int kW = 400, kH = 800;

// A game screen's shape: a caption across the top strip, a player's half
// below it, an icon button, a field, and a button under a modal panel.
struct Scene {
    Engine engine{Services{}};
    Object *caption = nullptr, *half = nullptr, *icon = nullptr, *field = nullptr, *hidden = nullptr;
    Scene() {
        // The builder fills the pointers above, which stay null until the screen is loaded at the
        // end of the constructor. The objects belong to the engine's screen, so the pointers are
        // good only while that screen is loaded.
        engine.registerScreen("S", [this](Engine&, Object& screen) {
            caption = &screen.addChild("Caption");
            caption->rect = {0, 0, 1, 0.08f};
            caption->label = Label{};
            caption->label->text = "5 min";
            half = &screen.addChild("WhitePlayer");
            half->rect = {0, 0.1f, 1, 0.4f};
            half->image = Image{};
            half->button = Button{};
            // The digits have no button of their own; their text is what names the half they lie
            // on.
            Object& digits = half->addChild("Digits");
            digits.label = Label{};
            digits.label->text = "2:55";
            icon = &screen.addChild("PauseBtn");
            icon->rect = {0.4f, 0.55f, 0.2f, 0.05f};
            icon->image = Image{};
            icon->button = Button{};
            icon->addChild("Icon").image = Image{Color{}, "pause", 0};
            field = &screen.addChild("EditText");
            field->rect = {0.1f, 0.65f, 0.8f, 0.05f};
            field->image = Image{};
            field->inputField = InputField{};
            field->inputField->placeholder = "Your name";
            hidden = &screen.addChild("Beneath");
            hidden->rect = {0, 0.8f, 1, 0.1f};
            hidden->image = Image{};
            hidden->button = Button{};
            // Added last, so it lies over its earlier sibling: it covers 600 to 800 down the
            // screen and the "Beneath" button takes 640 to 720. It has an image but no button, so
            // it blocks a tap without being a control.
            screen.addChild("Modal").rect = {0, 0.75f, 1, 0.25f};
            screen.children().back()->image = Image{};
        });
        engine.loadScreenNow("S");
    }
    // Lays the scene out afresh at each call, so a test can change an object and see the effect in
    // the next items.
    std::vector<DrawItem> items() { return layoutScene(engine, kW, kH, DrawState{}); }
};

TEST(PageDescription, NamesEachReachableControlByWhatItShows) {
    Scene s;
    const std::vector<MirrorNode> nodes = mirrorNodes(s.engine, s.items());
    auto labelOf = [&](const Object* o) -> std::string {
        // A text node gets a prefix, so a caption reported as a control would fail the test, and
        // "(none)" tells a missing node from one with an empty label.
        for (const MirrorNode& n : nodes)
            if (n.id == o->id()) return n.role == MirrorNode::Role::Text ? "text: " + n.label : n.label;
        return "(none)";
    };
    EXPECT_EQ(labelOf(s.half), "2:55") << "a button by the texts drawn on it";
    EXPECT_EQ(labelOf(s.icon), "Pause") << "an icon by its picture";
    EXPECT_EQ(labelOf(s.field), "Your name") << "an empty field by its placeholder";
    EXPECT_EQ(labelOf(s.hidden), "(none)") << "a control under a panel is out of reach";
    EXPECT_EQ(labelOf(s.caption), "text: 5 min");
}

TEST(PageDescription, SaysEachSentenceOnceAndHandsOverOnlyChanges) {
    Scene s;
    AccessibilityMirror mirror;
    handedOver.clear();
    mirror.update(s.engine, s.items(), kW, kH);
    mirror.update(s.engine, s.items(), kW, kH);
    ASSERT_EQ(handedOver.size(), 1u) << "an unchanged scene is not handed over again";
    mirror.announce("Ann has under 10 seconds");
    mirror.update(s.engine, s.items(), kW, kH);
    // The sentence went out with the update before; dropping it again is not a change worth a
    // hand-over, so the count stays at 2.
    mirror.update(s.engine, s.items(), kW, kH);
    ASSERT_EQ(handedOver.size(), 2u);
    EXPECT_NE(handedOver[1].find("\"announce\":\"Ann has under 10 seconds\""), std::string::npos) << handedOver[1];
    mirror.setPageControls(80, 40);
    mirror.update(s.engine, s.items(), kW, kH);
    ASSERT_EQ(handedOver.size(), 3u) << "the page's controls get a place at once";
    EXPECT_NE(handedOver[2].find("\"announce\":\"\""), std::string::npos) << "said once: " << handedOver[2];
    // The top right corner with a margin of 10: 400 - 80 - 10 = 310 across, 10 down.
    EXPECT_NE(handedOver[2].find("\"free\":{\"x\":310,\"y\":10,"), std::string::npos) << handedOver[2];
}

TEST(PageDescription, PageControlsTakeACornerClearOfControlsAndTexts) {
    struct Row {
        const char* what;
        Align captionAlign;
        bool captionTurned;
        bool captionWraps;
        float halfTop;  // where the player's half begins
        bool iconTopRight;
        SDL_Point expected;
    };
    // Controls of 80 by 40 sit 10 from the edges: top right is {310, 10}, bottom right has y = 800
    // - 40 - 10 = 750. At the top they span 10 to 50 down, so a half from 0.1 (80) leaves them
    // room and one from 0.05 (40) does not. The "Beneath" button ends at 720, clear of the bottom
    // corner.
    const Row rows[] = {
        {"beside a centred caption, top right", Align::Center, false, false, 0.1f, false, {310, 10}},
        {"a caption that may wrap, on one line", Align::Center, false, true, 0.1f, false, {310, 10}},
        {"a caption set to the right takes it: bottom right", Align::Right, false, false, 0.1f, false, {310, 750}},
        {"a turned caption set left is drawn on the right", Align::Left, true, false, 0.1f, false, {310, 750}},
        {"a button in the corner: bottom right", Align::Center, false, false, 0.1f, true, {310, 750}},
        {"a half reaching into the top strip: bottom right", Align::Center, false, false, 0.05f, false, {310, 750}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        // A new scene for each row, so one row's changes don't reach the next.
        Scene s;
        s.caption->label->align = r.captionAlign;
        s.caption->turned = r.captionTurned;
        s.caption->label->wraps = r.captionWraps;
        s.half->rect.y = r.halfTop;
        if (r.iconTopRight) s.icon->rect = {0.85f, 0, 0.15f, 0.05f};
        const std::optional<SDL_Rect> at = clearCorner(s.items(), kW, kH, 80, 40);
        ASSERT_TRUE(at.has_value());
        EXPECT_EQ(at->x, r.expected.x);
        EXPECT_EQ(at->y, r.expected.y);
    }
    Scene full;
    full.half->rect = {0, 0, 1, 1};
    EXPECT_FALSE(clearCorner(full.items(), kW, kH, 80, 40).has_value()) << "no corner clear: none";
}

// Buttons, panels (cards that take no tap) and pictures at the given boxes,
// in fractions of the screen, nothing else.
struct Buttons {
    Engine engine{Services{}};
    Buttons(std::vector<Rect> buttons, std::vector<Rect> panels, std::vector<Rect> pictures) {
        // The builder refers to the constructor's parameters, so the screen must be loaded before
        // the constructor returns and not again later.
        engine.registerScreen("S", [&](Engine&, Object& screen) {
            // Panels go in first and buttons last, so that a button lies over a card and not
            // beneath it.
            for (const Rect& box : panels) {
                Object& p = screen.addChild("Panel");
                p.rect = box;
                p.image = Image{};
            }
            for (const Rect& box : pictures) {
                Object& p = screen.addChild("Picture");
                p.rect = box;
                // The image's name, "logo", is what sets a picture apart from a plain panel, whose
                // face the controls may use.
                p.image = Image{Color{}, "logo", 0};
            }
            for (const Rect& box : buttons) {
                Object& b = screen.addChild("Button");
                b.rect = box;
                b.image = Image{};
                b.button = Button{};
            }
        });
        engine.loadScreenNow("S");
    }
    std::vector<DrawItem> items() { return layoutScene(engine, kW, kH, DrawState{}); }
};

TEST(PageDescription, PageControlsTakeAnEdgeOrASmallerPlaceWhenNoCornerIsClear) {
    const Rect topBand{0, 0, 1, 0.2f}, bottomBand{0, 0.8f, 1, 0.2f};
    const Rect leftBlock{0, 0.2f, 0.7f, 0.6f};
    struct Row {
        const char* what;
        std::vector<Rect> buttons, panels;
        std::optional<SDL_Rect> expected;
        // Last and with a default, so that rows without pictures can leave it out.
        std::vector<Rect> pictures = {};
    };
    // The bands and the left block leave a strip from 280 to 400 across and 160 to 640 down, so
    // the first place is {310, 170}. A card from 300 holds the controls with 10 to spare; one from
    // 320 would have its edge cross them, so they go below its end at 400, to 410. The picture
    // ends at 336, giving 346. At 0.6 the margin shrinks too: 6 + 48 + 6 just fills a strip of 60,
    // while 0.14 leaves 56 and no place.
    const Row rows[] = {
        {"a clear corner first, at the size asked", {}, {}, SDL_Rect{310, 10, 80, 40}},
        {"corners taken: along the right edge, below the top band",
         {topBand, bottomBand, leftBlock},
         {},
         SDL_Rect{310, 170, 80, 40}},
        {"on a card's face, at its margin",
         {topBand, bottomBand, leftBlock},
         {{0.75f, 0.2f, 0.25f, 0.3f}},
         SDL_Rect{310, 170, 80, 40}},
        {"never across a card's edge: below the card",
         {topBand, bottomBand, leftBlock},
         {{0.8f, 0.2f, 0.2f, 0.3f}},
         SDL_Rect{310, 410, 80, 40}},
        {"over no picture: below it",
         {topBand, bottomBand, leftBlock},
         {},
         SDL_Rect{310, 346, 80, 40},
         {{0.75f, 0.2f, 0.25f, 0.22f}}},
        {"a strip too narrow at full size: 0.6 of it by the left edge",
         {topBand, bottomBand, {0.15f, 0.2f, 0.85f, 0.6f}},
         {},
         SDL_Rect{6, 166, 48, 24}},
        {"a strip too narrow at any size: none", {topBand, bottomBand, {0.14f, 0.2f, 0.86f, 0.6f}}, {}, std::nullopt},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        Buttons scene(r.buttons, r.panels, r.pictures);
        const std::optional<SDL_Rect> at = pageControlSpot(scene.items(), kW, kH, 80, 40);
        // Stops here on a mismatch, so that past the next line both rectangles exist.
        ASSERT_EQ(at.has_value(), r.expected.has_value());
        if (!at) continue;
        // SDL_Rect has no == of its own; as vectors the four numbers compare at once and a failure
        // prints them.
        EXPECT_EQ(std::vector<int>({at->x, at->y, at->w, at->h}),
                  std::vector<int>({r.expected->x, r.expected->y, r.expected->w, r.expected->h}));
    }
}

}  // namespace
}  // namespace tw
