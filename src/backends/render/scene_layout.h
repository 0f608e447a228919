// The scene as the renderer sees it: every drawn object in paint order, its
// box on the target after scales and turns, the state that decides its
// pixels, and which control a point on the target hits. Computed from the
// object tree with no renderer, window or font, so it is tested on its own.
// Items hold ids and values, never a pointer that outlives the frame, except
// `object`, which painting uses in the same frame.
#pragma once

#include <SDL_rect.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/engine.h"

namespace tw {

// What the window adds to the scene: the button held down, the focused field.
struct DrawState {
    std::vector<ObjectId> pressed;  // held down with the pointer over them
    ObjectId focused = 0;
    ObjectId keyFocus = 0;    // the control Tab moved to: drawn with a ring
    std::string composition;  // text being composed in the focused field
    // The focused field's caret and selection, bytes into its text (the
    // caret at the end when npos; no selection when start == end).
    std::size_t caret = std::string::npos;
    std::size_t selectionStart = 0, selectionEnd = 0;
};

// One drawn object of the last layout, in paint order. `object` is for
// painting in the same frame only: a screen load may destroy it before the
// next layout, so what is read later (hit testing) is kept by id and value.
struct DrawItem {
    ObjectId id = 0;
    const Object* object = nullptr;
    ObjectId control = 0;  // the button or input field a hit here goes to (itself or an ancestor), or 0
    bool blocks = false;   // takes a hit: a control, or an image that is not see-through
    SDL_Rect box{};        // on the target, after scale and turns
    bool turned = false;   // drawn rotated by 180 degrees
    float opacity = 1;     // below 1 inside a button that is not interactable
    bool pressed = false;
    bool disabled = false;
    bool focused = false;
    bool keyFocused = false;
    std::optional<Color> face;  // a button state's look: its image colour
    std::optional<Color> ink;   // and its labels' colour, for everything under it
    // The label's text, no more of it than the box can show: a line of it
    // longer than the box is wide in pixels is cut after box.w + 1 code
    // points (no glyph but the invisible ones is narrower than a pixel), so
    // drawing it costs the same however long the text is.
    std::string text;
    // An input field's text with the composition: its end, as much as the box
    // can show (the caret is at the end); the placeholder when there is none.
    std::string fieldText;
    bool placeholder = false;  // fieldText is the placeholder
    // Bytes into fieldText when it is the whole text and the caret is not at
    // its end (npos: at the end), and the selection there.
    std::size_t caretAt = std::string::npos;
    std::size_t selectionStart = 0, selectionEnd = 0;
    std::uint64_t digest = 0;  // everything that decides the object's pixels
};

// At most `n` code points of UTF-8 from the start or from the end; `cut` says
// whether anything was left out.
std::string_view leadingCodePoints(std::string_view s, std::size_t n, bool& cut);
std::string_view trailingCodePoints(std::string_view s, std::size_t n, bool& cut);

// The part of a label's text a box w x h pixels can show (see DrawItem::text).
std::string_view visibleLabelText(std::string_view text, int w, int h);

// Everything of the chart that decides its pixels.
std::uint64_t chartDigest(const Chart& chart);

// Everything that decides the item's pixels, hashed (its object must be alive).
std::uint64_t itemDigest(const DrawItem& item);

// The active scene laid out for a w x h target.
std::vector<DrawItem> layoutScene(Engine& engine, int w, int h, const DrawState& state);

// Where a label's line of w x h goes in its box: aligned, centred upright,
// and turned with the box. Every renderer places its lines so.
SDL_Rect linePlace(const DrawItem& item, int w, int h);
// The radius of an image's rounded corners in pixels for its box.
int cornerRadius(const Image& image, const SDL_Rect& box);

// The button or input field under the point, or 0: the topmost drawn object
// there decides, so a modal panel blocks what lies beneath it; a child
// (caption, icon) hands the hit to its control. Reads the items only.
ObjectId hitTest(const std::vector<DrawItem>& items, int x, int y);

}  // namespace tw
