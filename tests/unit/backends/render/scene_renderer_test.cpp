#include <gtest/gtest.h>

#include <SDL.h>

#include <cstring>
#include <map>
#include <set>

#include "backends/render/scene_renderer.h"
#include "engine/engine.h"

namespace tw {
namespace {

// A 200 x 400 software target with a scene: a button in a turned top half, a
// button below, and a modal panel that can cover the lower one.
struct Fixture {
    Engine engine{Services{}};
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 200, 400, 32, SDL_PIXELFORMAT_RGB888);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    std::unique_ptr<SceneRenderer> scene = std::make_unique<SceneRenderer>(renderer, noPictures());
    Object* top = nullptr;
    Object* far = nullptr;
    Object* near = nullptr;
    Object* caption = nullptr;
    Object* modal = nullptr;
    Object* label = nullptr;

    Fixture() {
        engine.registerScreen("S", [this](Engine&, Object& screen) {
            top = &screen.addChild("Top");
            top->rect = {0, 0, 1, 0.5f};
            top->turned = true;
            top->image = Image{};
            far = &top->addChild("Far");
            far->rect = {0, 0, 0.5f, 0.5f};  // laid out top left, drawn bottom right
            far->button = Button{};
            far->image = Image{};
            near = &screen.addChild("Near");
            near->rect = {0, 0.5f, 1, 0.5f};
            near->button = Button{};
            near->image = Image{};
            caption = &near->addChild("Caption");
            caption->rect = {0.25f, 0.25f, 0.5f, 0.5f};
            caption->image = Image{};
            modal = &screen.addChild("Modal");
            modal->image = Image{Color{0, 0, 0, 170}, "", 0};
            modal->setActive(false);
            label = &screen.addChild("Label");
            label->rect = {0, 0.9f, 1, 0.1f};
            label->label = Label{};
        });
        engine.loadScreenNow("S");
    }
    ~Fixture() {
        scene.reset();
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
    }
    void relayout() { scene->layout(engine, 200, 400, DrawState{}); }
};

TEST(SceneRenderer, HitTestFollowsTurnsChildrenAndModalPanels) {
    Fixture f;
    f.relayout();
    struct Case {
        int x, y;
        ObjectId want;
        const char* what;
    };
    const Case cases[] = {
        {150, 150, f.far->id(), "a turned half: its top-left button is drawn bottom right"},
        {50, 50, 0, "nothing where the turned button is laid out"},
        {100, 300, f.near->id(), "a caption hands the hit to its button"},
        {5, 205, f.near->id(), "the button outside its caption"},
    };
    for (const Case& c : cases) EXPECT_EQ(f.scene->hitTest(c.x, c.y), c.want) << c.what;
    f.modal->setActive(true);
    f.relayout();
    EXPECT_EQ(f.scene->hitTest(100, 300), 0u) << "a modal panel blocks the button beneath";
    f.modal->image->color.a = 0;
    f.relayout();
    EXPECT_EQ(f.scene->hitTest(100, 300), f.near->id()) << "a fully transparent panel does not";
}

// A click that comes between a screen load and the next layout hit-tests the
// items of the screen that is gone: it must read nothing of their objects
// (AddressSanitizer catches the read) and name no live object.
TEST(SceneRenderer, HitTestAfterALoadInTheSameFrameReadsNoFreedObject) {
    Fixture f;
    f.engine.registerScreen("Other", [](Engine&, Object& screen) { screen.addChild("Empty"); });
    f.relayout();
    const ObjectId before = f.scene->hitTest(100, 300);
    ASSERT_EQ(before, f.near->id());
    f.engine.loadScreenNow("Other");  // destroys every object the last layout drew
    const ObjectId after = f.scene->hitTest(100, 300);
    EXPECT_EQ(f.engine.find(after), nullptr) << "the id names nothing alive, so the click is dropped";
}

TEST(SceneRenderer, RedrawsOnlyWhatChanged) {
    Fixture f;
    f.relayout();
    ASSERT_EQ(f.scene->damage(false).size(), 1u) << "the first frame is drawn whole";
    f.scene->draw(f.scene->damage(false));
    f.relayout();
    EXPECT_TRUE(f.scene->damage(false).empty()) << "nothing changed, nothing drawn";

    f.label->label->text = "12";
    f.relayout();
    std::vector<SDL_Rect> regions = f.scene->damage(false);
    ASSERT_EQ(regions.size(), 1u);
    EXPECT_EQ(regions[0].y, 360);
    EXPECT_EQ(regions[0].h, 40) << "only the label's box";
    f.scene->draw(regions);

    f.far->setActive(false);
    f.relayout();
    regions = f.scene->damage(false);
    ASSERT_EQ(regions.size(), 1u) << "a hidden object's old box is redrawn";
    EXPECT_EQ(regions[0].x, 100);
    EXPECT_EQ(regions[0].y, 100);
}

// What a partial redraw leaves on screen is what a whole one draws, also
// where it starts at a rounded button that hides everything under the
// region (a clock's digits inside their button) and where the region
// reaches the button's corners, so the layers beneath must show; and opaque
// fills written straight into the surface match SDL's own. Only the figures'
// ink, old and new, is redrawn, down to a shorter text than before.
TEST(SceneRenderer, APartialRedrawLeavesWhatAWholeOneDraws) {
    struct Case {
        float x, y, w, h;  // the label inside the button
    };
    const Case cases[] = {{0.3f, 0.3f, 0.4f, 0.4f}, {0.0f, 0.0f, 0.3f, 0.3f}, {0.0f, 0.4f, 1.0f, 0.2f}};
    for (const Case& c : cases) {
        Engine engine{Services{}};
        Object* digits = nullptr;
        engine.registerScreen("S", [&](Engine&, Object& screen) {
            Object& back = screen.addChild("Back");
            back.image = Image{Color{30, 60, 90, 255}, "", 0};
            Object& panel = screen.addChild("Panel");
            panel.rect = {0.05f, 0.05f, 0.9f, 0.9f};
            panel.image = Image{Color{200, 80, 40, 255}, "", 0.1f};
            Object& button = panel.addChild("Button");
            button.rect = {0.1f, 0.2f, 0.8f, 0.5f};
            button.image = Image{Color{232, 168, 56, 255}, "", 0.3f};
            button.button = Button{};
            digits = &button.addChild("Digits");
            digits->rect = {c.x, c.y, c.w, c.h};
            digits->label = Label{"1:29:59", Color{20, 20, 20, 255}, 0.8f, Align::Center, false};
        });
        engine.loadScreenNow("S");
        auto pixelsOf = [](SDL_Surface* s) {
            const auto* p = static_cast<const std::uint32_t*>(s->pixels);
            return std::vector<std::uint32_t>(p, p + s->h * s->pitch / 4);
        };
        SDL_Surface* partial = SDL_CreateRGBSurfaceWithFormat(0, 300, 400, 32, SDL_PIXELFORMAT_RGB888);
        SDL_Surface* whole = SDL_CreateRGBSurfaceWithFormat(0, 300, 400, 32, SDL_PIXELFORMAT_RGB888);
        SDL_Renderer* partialRenderer = SDL_CreateSoftwareRenderer(partial);
        SDL_Renderer* wholeRenderer = SDL_CreateSoftwareRenderer(whole);
        {
            // The partial one fills straight into its surface, the whole one through SDL.
            SceneRenderer a(partialRenderer, noPictures(), {}, partial), b(wholeRenderer, noPictures());
            a.layout(engine, 300, 400, DrawState{});
            a.draw(a.damage(true));
            for (const char* figure : {"1:29:58", "1:29:57", "59.9"}) {
                digits->label->text = figure;
                a.layout(engine, 300, 400, DrawState{});
                const std::vector<SDL_Rect> regions = a.damage(false);
                ASSERT_FALSE(regions.empty());
                EXPECT_LT(regions[0].w * regions[0].h, 300 * 400) << "a partial redraw";
                for (const DrawItem& item : a.items())
                    if (item.id == digits->id()) {
                        EXPECT_EQ(regions.size(), 1u);
                        EXPECT_LT(regions[0].w * regions[0].h, item.box.w * item.box.h)
                            << "only the old figures' ink and the new ones' are redrawn";
                    }
                a.draw(regions);
                b.layout(engine, 300, 400, DrawState{});
                b.draw(b.damage(true));
                EXPECT_EQ(pixelsOf(partial), pixelsOf(whole)) << figure << " at " << c.x << "," << c.y;
            }
        }
        SDL_DestroyRenderer(partialRenderer);
        SDL_DestroyRenderer(wholeRenderer);
        SDL_FreeSurface(partial);
        SDL_FreeSurface(whole);
    }
}

// A whole redraw lets go of the textures it did not use (a closed screen's
// texts): the cache holds what is on screen, not what once was. A partial
// redraw keeps them, as what it did not touch is still shown.
TEST(SceneRenderer, AWholeRedrawLetsGoOfWhatItDidNotUse) {
    Fixture f;
    f.label->label->text = "12";
    f.relayout();
    f.scene->draw(f.scene->damage(true));
    const std::size_t shown = f.scene->cachedTextures();
    ASSERT_GT(shown, 0u);
    f.label->label->text = "13";
    f.relayout();
    f.scene->draw(f.scene->damage(false));
    EXPECT_EQ(f.scene->cachedTextures(), shown + 1) << "a partial redraw keeps the old figure";
    f.label->label->text = "14";
    f.relayout();
    f.scene->draw(f.scene->damage(true));
    EXPECT_EQ(f.scene->cachedTextures(), shown) << "only what the whole redraw drew is kept";
}

// A long text looks exactly as the part of it that shows: a label's start
// behind its ellipsis, a field's end by its caret, turned or not; the rest is
// never set, so a megabyte costs what a line does.
TEST(SceneRenderer, ALongTextDrawsAsThePartItsBoxShows) {
    struct Case {
        bool turned;
        Align align;
    };
    const Case cases[] = {{false, Align::Left}, {false, Align::Center}, {true, Align::Right}};
    const std::string seen = "Magnus Carlsen \xD7\x90 \xC3\xA9 ";
    std::string head, tail;
    while (head.size() < 3000) head += seen;
    std::string megabyte;
    while (megabyte.size() < (1u << 20)) megabyte += seen;
    for (const Case& c : cases) {
        auto draw = [&](const std::string& labelText, const std::string& fieldText) {
            Engine engine{Services{}};
            engine.registerScreen("S", [&](Engine&, Object& screen) {
                Object& half = screen.addChild("Half");
                half.rect = {0, 0, 1, 1};
                half.turned = c.turned;
                Object& label = half.addChild("Label");
                label.rect = {0, 0, 1, 0.5f};
                label.label = Label{labelText, Color{255, 255, 255, 255}, 0.5f, c.align, false};
                Object& field = half.addChild("Field");
                field.rect = {0, 0.5f, 1, 0.5f};
                field.inputField = InputField{fieldText, "Name", 0, {}};
            });
            engine.loadScreenNow("S");
            SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 300, 100, 32, SDL_PIXELFORMAT_RGB888);
            SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
            std::vector<std::uint32_t> pixels;
            {
                SceneRenderer scene(renderer, noPictures());
                scene.layout(engine, 300, 100, DrawState{});
                scene.draw(scene.damage(true));
                const auto* p = static_cast<const std::uint32_t*>(surface->pixels);
                pixels.assign(p, p + surface->h * surface->pitch / 4);
            }
            SDL_DestroyRenderer(renderer);
            SDL_FreeSurface(surface);
            return pixels;
        };
        const std::vector<std::uint32_t> shortOnes = draw(head, head);
        EXPECT_EQ(draw(head + megabyte, megabyte + head), shortOnes) << "turned " << c.turned;
        EXPECT_NE(draw(head, head + "x"), shortOnes) << "the field's last letter shows";
        // The field's text fills it from edge to edge: ink within a letter of
        // both (the field is the lower half, or the upper one turned; the
        // background is the corner's colour).
        const int y0 = c.turned ? 0 : 50;
        const std::uint32_t background = shortOnes[(y0 + 1) * 300 + 1] & 0xFFFFFF;
        int left = 300, right = -1;
        for (int y = y0 + 5; y < y0 + 45; ++y)
            for (int x = 0; x < 300; ++x)
                if ((shortOnes[y * 300 + x] & 0xFFFFFF) != background) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
        EXPECT_LT(left, 40) << "turned " << c.turned;
        EXPECT_GT(right, 260) << "turned " << c.turned;
    }
}

// A faded round button is one shape: no pixel row across its middle is drawn
// twice (the halves overlapping) or left out, whatever the box's size.
// A source of two pictures: "left", white over the left half of its box, and
// "own", a blue of its own that takes no tint.
class TwoPictures : public PictureSource {
public:
    static constexpr std::uint32_t kOwnBlue = 0x2040C0;
    bool knows(std::string_view name) const override { return name == "left" || name == "own"; }
    bool tintable(std::string_view name) const override { return name != "own"; }
    bool raster(std::string_view name, int w, int h, PictureRaster& out) const override {
        if (!knows(name) || w <= 0 || h <= 0) return false;
        out.width = w;
        out.height = h;
        out.tintable = tintable(name);
        out.argb.assign(std::size_t(w) * h, 0);
        for (int j = 0; j < h; ++j)
            for (int i = 0; i < (name == "own" ? w : w / 2); ++i)
                out.argb[std::size_t(j) * w + i] = 0xFF000000u | (name == "own" ? kOwnBlue : 0xFFFFFFu);
        return true;
    }
};

// The renderer draws the pictures of the source it was handed: tinted with the
// image's colour unless the picture has colours of its own, and a plain
// rectangle for a name the source does not know.
TEST(SceneRenderer, DrawsThePicturesOfItsSource) {
    const TwoPictures pictures;
    const SceneColors colors;
    Engine engine{Services{}};
    engine.registerScreen("S", [](Engine&, Object& screen) {
        const char* names[] = {"left", "own", "missing"};
        for (int k = 0; k < 3; ++k) {
            Object& o = screen.addChild(names[k]);
            o.rect = {0.25f * k, 0, 0.25f, 1};
            o.image = Image{Color{200, 40, 30, 255}, names[k], 0};
        }
    });
    engine.loadScreenNow("S");
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 400, 100, 32, SDL_PIXELFORMAT_RGB888);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    ASSERT_NE(renderer, nullptr);
    {
        SceneRenderer scene(renderer, pictures, colors);
        scene.layout(engine, 400, 100, DrawState{});
        scene.draw(scene.damage(true));
    }
    SDL_DestroyRenderer(renderer);
    auto at = [&](int x, int y) {
        return static_cast<const std::uint32_t*>(surface->pixels)[y * (surface->pitch / 4) + x] & 0xFFFFFF;
    };
    const std::uint32_t red = 0xC8281E;
    const std::uint32_t clear = std::uint32_t(colors.clear.r) << 16 | std::uint32_t(colors.clear.g) << 8 |
                                colors.clear.b;
    EXPECT_EQ(at(25, 50), red) << "the picture's white, tinted";
    EXPECT_EQ(at(75, 50), clear) << "the picture's transparent half";
    EXPECT_EQ(at(150, 50), TwoPictures::kOwnBlue) << "a picture with its own colours is not tinted";
    EXPECT_EQ(at(250, 50), red) << "an unknown name: a plain rectangle";
    EXPECT_EQ(at(350, 50), clear);
    SDL_FreeSurface(surface);
}

TEST(SceneRenderer, FadedRoundButtonHasNoSeamAcrossItsMiddle) {
    struct Case {
        int w, h;
    };
    const Case cases[] = {{87, 76}, {87, 77}, {76, 76}, {77, 77}, {120, 41}, {41, 120}, {200, 61}};
    for (const Case& c : cases) {
        Engine engine{Services{}};
        engine.registerScreen("S", [&](Engine&, Object& screen) {
            Object& b = screen.addChild("B");
            b.rect = {0.25f, 0.25f, 0.25f, 0.25f};
            b.button = Button{};
            b.button->interactable = false;
            b.image = Image{Color{200, 210, 220, 255}, "", 0.5f};
        });
        engine.loadScreenNow("S");
        const int W = 4 * c.w, H = 4 * c.h;  // the box lands on whole pixels
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, W, H, 32, SDL_PIXELFORMAT_ARGB8888);
        SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
        {
            SceneRenderer scene(renderer, noPictures(), SceneColors{});
            scene.layout(engine, W, H, DrawState{});
            scene.draw(scene.damage(true));
        }
        SDL_DestroyRenderer(renderer);
        auto at = [&](int x, int y) {
            return static_cast<const std::uint32_t*>(surface->pixels)[y * (surface->pitch / 4) + x] & 0xFFFFFF;
        };
        const int x0 = c.w, y0 = c.h;
        // Along the long side's middle every row (or column) across it shows
        // the same colour as its neighbours.
        for (int off = 0; off < 3; ++off) {
            if (c.w >= c.h) {
                const int x = x0 + c.w / 2, mid = y0 + c.h / 2 - 1 + off;
                EXPECT_EQ(at(x, mid), at(x, y0 + c.h / 4)) << c.w << "x" << c.h << " row " << mid - y0;
            } else {
                const int y = y0 + c.h / 2, mid = x0 + c.w / 2 - 1 + off;
                EXPECT_EQ(at(mid, y), at(x0 + c.w / 4, y)) << c.w << "x" << c.h << " column " << mid - x0;
            }
        }
        // Near the rounded ends too: each pixel row/column pair mirrored
        // about the middle matches, so no seam through the corner discs.
        for (int i = 0; i < std::min(c.w, c.h) / 2; ++i) {
            if (c.w >= c.h) {
                const int x = x0 + i;
                EXPECT_EQ(at(x, y0 + c.h / 2 - 1), at(x, y0 + c.h - c.h / 2)) << c.w << "x" << c.h << " x " << i;
            } else {
                const int y = y0 + i;
                EXPECT_EQ(at(x0 + c.w / 2 - 1, y), at(x0 + c.w - c.w / 2, y)) << c.w << "x" << c.h << " y " << i;
            }
        }
        SDL_FreeSurface(surface);
    }
}

}  // namespace
}  // namespace tw

namespace tw {
namespace {

// Labels of one size group come out at one size, the largest at which all of
// them fit; a label outside the group keeps its own; a change of one
// member's text redraws the others at the new size.
TEST(SceneRenderer, ASizeGroupSetsItsLabelsAtOneSize) {
    Engine engine{Services{}};
    std::vector<Object*> rows;
    Object* alone = nullptr;
    engine.registerScreen("S", [&](Engine&, Object& screen) {
        const char* texts[] = {"Ann vs Bob", "Maximilian Alexander von Hohenzollern vs Boris", "Li vs Wu"};
        for (int i = 0; i < 3; ++i) {
            Object& row = screen.addChild("Row" + std::to_string(i));
            row.rect = {0, 0.2f * float(i), 1, 0.2f};
            row.label = Label{texts[i], Color{255, 255, 255, 255}, 0.7f, Align::Left, false};
            row.label->sizeGroup = "rows";
            rows.push_back(&row);
        }
        alone = &screen.addChild("Alone");
        alone->rect = {0, 0.6f, 1, 0.2f};
        alone->label = Label{"Ann vs Bob", Color{255, 255, 255, 255}, 0.7f, Align::Left, false};
    });
    engine.loadScreenNow("S");
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 300, 200, 32, SDL_PIXELFORMAT_RGB888);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    {
        SceneRenderer scene(renderer, noPictures());
        ASSERT_TRUE(scene.fontsReady());
        auto sizes = [&](bool all) {
            scene.layout(engine, 300, 200, DrawState{});
            scene.draw(scene.damage(all));
            std::map<ObjectId, int> px;
            for (const SceneRenderer::DrawnText& t : scene.drawnTexts()) {
                px[t.id] = t.px;
                EXPECT_LE(t.w, t.box.w) << t.text;
            }
            return px;
        };
        std::map<ObjectId, int> px = sizes(true);
        ASSERT_EQ(px.size(), 4u);
        EXPECT_EQ(px[rows[0]->id()], px[rows[1]->id()]);
        EXPECT_EQ(px[rows[2]->id()], px[rows[1]->id()]);
        EXPECT_GT(px[alone->id()], px[rows[0]->id()]) << "the label outside the group keeps its own size";
        const int shrunk = px[rows[0]->id()];
        rows[1]->label->text = "Ann vs Bo";  // the long one goes: the group grows back
        px = sizes(false);
        EXPECT_GT(px[rows[0]->id()], shrunk) << "a member whose text did not change is redrawn at the new size";
        EXPECT_EQ(px[rows[0]->id()], px[rows[2]->id()]);
    }
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
}

}  // namespace
}  // namespace tw

namespace tw {
namespace {

// A caret inside a field's text stands where it is as the text reads: in a
// right-to-left name it goes from the right end leftwards, in a turned field
// the other way about; and a click where it stands puts it there again.
TEST(SceneRenderer, ACaretStandsWhereItIsInTextOfEitherDirection) {
    struct Case {
        const char* text;
        bool turned;
        int step;  // +1: each letter on, the caret is further right; -1: further left
    };
    const char* hebrew = "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D \xD7\xA2\xD7\x95\xD7\x9C\xD7\x9D";  // two words
    const Case cases[] = {
        {"Magnus Carlsen", false, +1}, {hebrew, false, -1}, {"Magnus Carlsen", true, -1}, {hebrew, true, +1}};
    constexpr int kW = 400, kH = 60;
    constexpr Color kCaret = SceneColors{}.caret;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + (c.turned ? ", turned" : ""));
        Engine engine{Services{}};
        Object* field = nullptr;
        engine.registerScreen("S", [&](Engine&, Object& screen) {
            screen.turned = c.turned;
            field = &screen.addChild("Field");
            field->rect = {0, 0, 1, 1};
            field->inputField = InputField{c.text, "Name", 0, {}};
        });
        engine.loadScreenNow("S");
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_RGB888);
        SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
        {
            SceneRenderer scene(renderer, noPictures());
            const std::string text = c.text;
            int last = c.step > 0 ? -1 : kW;
            for (std::size_t at = 0; at < text.size(); ++at) {
                if ((static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) continue;  // inside a letter
                DrawState state;
                state.focused = field->id();
                state.caret = at;
                scene.layout(engine, kW, kH, state);
                scene.draw(scene.damage(true));
                // The caret's column: the first in the caret's own colour.
                int x = -1;
                const auto* p = static_cast<const std::uint32_t*>(surface->pixels);
                const std::uint32_t want = (std::uint32_t(kCaret.r) << 16) | (kCaret.g << 8) | kCaret.b;
                for (int col = 0; col < kW && x < 0; ++col)
                    if ((p[(kH / 2) * surface->pitch / 4 + col] & 0xFFFFFF) == want) x = col;
                ASSERT_GE(x, 0) << "no caret drawn at byte " << at;
                EXPECT_TRUE(c.step > 0 ? x > last : x < last)
                    << "byte " << at << " at x " << x << ", before " << last;
                last = x;
                EXPECT_EQ(scene.fieldOffsetAt(field->id(), x + 1).value_or(9999), at) << "a click at x " << x;
            }
        }
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
    }
}

// A selection covers the letters selected as the line reads them: the first
// word of a right-to-left name is its right part.
TEST(SceneRenderer, ASelectionCoversItsLettersInEitherDirection) {
    struct Case {
        const char* text;
        std::size_t firstWordEnd;
        bool onTheRight;
    };
    const Case cases[] = {{"Magnus Carlsen", 6, false},
                          {"\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D \xD7\xA2\xD7\x95\xD7\x9C\xD7\x9D", 8, true}};
    constexpr int kW = 400, kH = 60;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Engine engine{Services{}};
        Object* field = nullptr;
        engine.registerScreen("S", [&](Engine&, Object& screen) {
            field = &screen.addChild("Field");
            field->rect = {0, 0, 1, 1};
            field->inputField = InputField{c.text, "Name", 0, {}};
        });
        engine.loadScreenNow("S");
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_RGB888);
        SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
        {
            SceneRenderer scene(renderer, noPictures());
            auto draw = [&](std::size_t from, std::size_t to) {
                DrawState state;
                state.focused = field->id();
                state.selectionStart = from;
                state.selectionEnd = to;
                scene.layout(engine, kW, kH, state);
                scene.draw(scene.damage(true));
                const auto* p = static_cast<const std::uint32_t*>(surface->pixels);
                return std::vector<std::uint32_t>(p, p + kH * surface->pitch / 4);
            };
            const std::vector<std::uint32_t> plain = draw(0, 0), whole = draw(0, std::strlen(c.text)),
                                             word = draw(0, c.firstWordEnd);
            // The columns a selection tints: where the frame differs from the plain one.
            auto tinted = [&](const std::vector<std::uint32_t>& shot) {
                std::pair<int, int> span{kW, -1};
                for (int y = 0; y < kH; ++y)
                    for (int x = 0; x < kW; ++x)
                        if (shot[y * surface->pitch / 4 + x] != plain[y * surface->pitch / 4 + x])
                            span = {std::min(span.first, x), std::max(span.second, x)};
                return span;
            };
            const auto all = tinted(whole), first = tinted(word);
            ASSERT_LT(all.first, all.second) << "the whole text selected shows";
            ASSERT_LT(first.first, first.second) << "the first word selected shows";
            const int middle = (all.first + all.second) / 2;
            if (c.onTheRight) {
                EXPECT_GT(first.first, middle);
                EXPECT_NEAR(first.second, all.second, 2);
            } else {
                EXPECT_LT(first.second, middle);
                EXPECT_NEAR(first.first, all.first, 2);
            }
        }
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
    }
}

// A caret inside a text wider than its field is in view, the text scrolled
// around it (the start shows while the caret is near it), in either
// direction and turned; a click where it stands puts it there again.
TEST(SceneRenderer, ACaretInsideALongTextStaysInView) {
    const char* hebrew = "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D \xD7\xA2\xD7\x95\xD7\x9C\xD7\x9D ";
    std::string rtl;
    for (int i = 0; i < 4; ++i) rtl += hebrew;
    struct Case {
        std::string text;
        bool turned;
    };
    const Case cases[] = {
        {"Magnus Carlsen and Hikaru Nakamura", false}, {"Magnus Carlsen and Hikaru Nakamura", true}, {rtl, false}};
    constexpr int kW = 160, kH = 40;
    constexpr Color kCaret = SceneColors{}.caret;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text + (c.turned ? ", turned" : ""));
        Engine engine{Services{}};
        Object* field = nullptr;
        engine.registerScreen("S", [&](Engine&, Object& screen) {
            screen.turned = c.turned;
            field = &screen.addChild("Field");
            field->rect = {0, 0, 1, 1};
            field->inputField = InputField{c.text, "Name", 0, {}};
        });
        engine.loadScreenNow("S");
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_RGB888);
        SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
        {
            SceneRenderer scene(renderer, noPictures());
            std::set<std::vector<std::uint32_t>> views;
            for (std::size_t at = 0; at < c.text.size(); ++at) {
                if ((static_cast<unsigned char>(c.text[at]) & 0xC0) == 0x80) continue;
                DrawState state;
                state.focused = field->id();
                state.caret = at;
                scene.layout(engine, kW, kH, state);
                scene.draw(scene.damage(true));
                const auto* p = static_cast<const std::uint32_t*>(surface->pixels);
                const std::uint32_t want = (std::uint32_t(kCaret.r) << 16) | (kCaret.g << 8) | kCaret.b;
                int x = -1;
                for (int col = 0; col < kW && x < 0; ++col)
                    if ((p[(kH / 2) * surface->pitch / 4 + col] & 0xFFFFFF) == want) x = col;
                ASSERT_GE(x, 0) << "no caret drawn at byte " << at;
                EXPECT_EQ(scene.fieldOffsetAt(field->id(), x + 1).value_or(9999), at) << "a click at x " << x;
                views.insert(std::vector<std::uint32_t>(p, p + kH * surface->pitch / 4));
            }
            EXPECT_GT(views.size(), 10u) << "the text scrolls with the caret";
        }
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
    }
}

}  // namespace
}  // namespace tw
