#include "screens/game_layout.h"

#include <algorithm>
#include <cassert>

#include "screens/look.h"
#include "screens/menu_column.h"

namespace tw {

namespace {
// The control column between the halves on a wide window: a share of the
// width, but never so wide that a short window's halves get narrow.
constexpr float kControlColumnOfWidth = 0.09f;
constexpr float kControlColumnOfHeight = 0.16f;
constexpr float kControlButtonOfColumn = 0.8f;
constexpr float kControlPitch = 1.45f;  // button centres apart, in button sizes
// A wide half's budget strip below its button: where it starts and its
// size, across the half (x) and down it (y).
struct Span {
    float x, w;
    float right() const { return x + w; }
};
constexpr Span kBudgetX{0.22f, 0.56f};
constexpr Span kBudgetY{0.865f, 0.105f};
}  // namespace

GameLayout::GameLayout(GameParts parts) : parts_(std::move(parts)) {
    auto keep = [this](Object* o) {
        assert(o && "GameLayout: every part is built before the layout is made");
        tall_.emplace_back(o, o->rect);
    };
    for (const GameHalfParts* half : {&parts_.white, &parts_.black})
        for (Object* o : {half->half, half->player, half->name, half->clock, half->moves, half->budget,
                          half->gameOver, half->message})
            keep(o);
    for (const GameHalfParts* half : {&parts_.white, &parts_.black})
        if (half->keyHint) keep(half->keyHint);
    keep(parts_.bar);
    for (Object* o : parts_.controls) keep(o);
    for (Object* o : parts_.columnItems) keep(o);
    for (Object* o : parts_.facingFar) keep(o);
    if (parts_.pausedCaption) keep(parts_.pausedCaption);
    for (Object* o : {parts_.resultButton, parts_.resultGiven})
        if (o) keep(o);
}

void GameLayout::operator()(int w, int h) {
    for (auto& [object, rect] : tall_) object->rect = rect;
    if (parts_.pausedCaption) parts_.pausedCaption->label->align = Align::Left;
    const bool wide = w > h;
    for (Object* o : parts_.facingFar) o->turned = !wide;
    for (Object* o : parts_.farOnly) o->setActive(!wide);
    if (wide) {
        placeWide(float(w), float(h));
    } else {
        parts_.frame->rect = portraitColumn(w, h);
    }
}

void GameLayout::placeWide(float w, float h) {
    parts_.frame->rect = look::rect(0, 0, 1, 1);

    const float column = std::min(kControlColumnOfWidth * w, kControlColumnOfHeight * h);
    const float halfW = (w - column) / 2;
    placeHalf(parts_.white, 0, halfW, w, h);
    placeHalf(parts_.black, halfW + column, halfW, w, h);

    // The controls stacked at the middle of the column, square in pixels.
    parts_.bar->rect = look::rect(halfW / w, 0, column / w, 1);
    const float size = kControlButtonOfColumn * column;
    const float pitch = kControlPitch * size;
    const float first = h / 2 - pitch * (parts_.controls.size() - 1) / 2.0f;
    for (std::size_t i = 0; i < parts_.controls.size(); ++i) {
        const float centre = first + pitch * float(i);
        parts_.controls[i]->rect =
            look::rect((1 - kControlButtonOfColumn) / 2, (centre - size / 2) / h, kControlButtonOfColumn, size / h);
    }

    // Below the pause button in the column, where the gap to the next one is.
    // The column is 1 / kControlButtonOfColumn buttons wide, centred on the button.
    if (parts_.pausedCaption) {
        const float columnW = 1 / kControlButtonOfColumn;
        parts_.pausedCaption->rect = look::rect((1 - columnW) / 2, 1.0f, columnW, (kControlPitch - 1) * 0.95f);
        parts_.pausedCaption->label->align = Align::Center;
    }

    // The result at the board: the bottom row between the budget strips,
    // below the players' buttons and clear of both strips.
    const float pad = 0.02f * halfW;
    const float left = kBudgetX.right() * halfW + pad;
    const float right = halfW + column + kBudgetX.x * halfW - pad;
    const float top = kBudgetY.x * h, height = kBudgetY.w * h;
    if (parts_.resultGiven) parts_.resultGiven->rect = look::rect(left / w, top / h, (right - left) / w, height / h);
    if (parts_.resultButton) {
        const float buttonW = std::min(right - left, 2.2f * column);
        parts_.resultButton->rect = look::rect((w - buttonW) / 2 / w, top / h, buttonW / w, height / h);
    }

    const Rect portrait = portraitColumn(int(w), int(h));
    // Their rects are as built again here, and their parents fill the frame.
    for (Object* o : parts_.columnItems) o->rect = within(portrait, o->rect);
}

void GameLayout::placeHalf(const GameHalfParts& half, float x, float halfW, float w, float h) {
    half.half->rect = look::rect(x / w, 0, halfW / w, 1);
    // The same margin in pixels on every side of the button.
    const float marginX = 0.03f;
    const float marginY = marginX * halfW / h;
    const Rect player = look::rect(marginX, marginY, 1 - 2 * marginX, 0.85f - 2 * marginY);
    half.player->rect = player;
    half.gameOver->rect = player;
    half.budget->rect = look::rect(kBudgetX.x, kBudgetY.x, kBudgetX.w, kBudgetY.w);
    // The button is taller than in the portrait frame: the digits take the height.
    half.name->rect = look::rect(0.05f, 0.06f, 0.9f, 0.1f);
    half.clock->rect = look::rect(0.03f, 0.3f, 0.94f, 0.4f);
    half.moves->rect = look::rect(0.05f, 0.84f, 0.9f, 0.1f);
    // Between the digits and the line under them, clear of both.
    if (half.keyHint) half.keyHint->rect = look::rect(0.05f, 0.71f, 0.9f, 0.12f);
    half.message->rect = look::rect(0.04f, 0.35f, 0.92f, 0.3f);
}

}  // namespace tw
